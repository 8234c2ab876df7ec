# Scheduled tasks: a task for the present moment opens the bulk-send window by itself and is gone once
# that window has closed; a task for tomorrow is kept in Gorev.ini and survives a restart unfired.
tomorrow=$(date -d tomorrow +%d.%m.%Y)
folder_new
program_start
login
main_recipients "0532 111 22 33"
main_message "Yarın"
main_add_task "$tomorrow" "09:30:00"
main_message "Şimdi"
main_add_task
bulk_send # the window opened by itself at the next tick
expect_messages 1 $'^DISTRIBUTED\t00905321112233\tSimdi - Velontra Ltd\\.$'
main_exit
expect_tasks "$tomorrow 09:30:00 Yarın 0532 111 22 33"

note "restart: tomorrow's task stays unfired"
program_start
login
sleep 2.5 # a due task would fire within a tick or two
absent "Toplu Mesaj Gönder"
main_exit
expect_tasks "$tomorrow 09:30:00 Yarın 0532 111 22 33"
expect_messages 1 .
