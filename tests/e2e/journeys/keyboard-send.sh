# The keyboard alone, under a window manager: Enter at the login; the main window comes back with the focus
# in the recipients box; Tab goes round its controls and leaves out the closed task panel's grid and
# "Görev Sil"; Enter presses the focused picture button. In the bulk-send window Enter in the list sends
# nothing, the keypad's Enter on "SMS Gönder" sends, and once the message box has closed the focus is on
# that button again; closing the window gives the main window's "SMS Gönder" the focus back.
folder_new
program_start
login
focus "SMS Gönder"
type_text "0532 111 22 33" # the first focus: the recipients box
keys Tab Tab               # over "Ajanda" into the compose box
type_text "Klavye"
# Round the window and back: "Görevlere Ekle", "SMS Gönder", "Ayarlar", "Çıkış", then the recipients box.
keys Tab Tab Tab Tab Tab End
type_text ", 0533 444 55 66"
keys Tab Tab Tab Tab Return # "Ajanda", the compose box, "Görevlere Ekle", then Enter on "SMS Gönder"

focus "Toplu Mesaj Gönder"
requests_mark
keys Return KP_Enter # the list has the focus: no button is pressed
sleep 1
absent "UYARI"
expect_no_requests_since
keys Tab KP_Enter # "SMS Gönder"
answer_box UYARI
expect_messages 2 $'^DISTRIBUTED\t009053(21112233|34445566)\tKlavye - Velontra Ltd\\.$'

note "the focus is back on \"SMS Gönder\" after the message box"
focus "Toplu Mesaj Gönder"
requests_mark
keys Return # every row is sent: nothing goes out, the message comes again
answer_box UYARI
expect_no_requests_since
focus "Toplu Mesaj Gönder"
keys Tab Return # "Çı&kış"
gone "Toplu Mesaj Gönder"

note "the main window's \"SMS Gönder\" has the focus again"
focus "SMS Gönder"
keys Tab Tab Return # "&Ayarlar", then Enter on "Çı&kış"
ended "$E2E_TIMEOUT" "Enter on the main window's \"Çı&kış\""
expect_messages 2 .
