# The wizard's keyboard: Tab in the template box moves on and puts no tab character into the messages; each
# page takes the keyboard along, so Enter on the focused "İleri >>", "Gönder" and the bulk-send window's
# buttons walks through to the gateway.
folder_new
cp "$FIXTURES/xls/journey.xls" "$WORK/liste.xls"
program_start
login
main_open_wizard
wizard_choose_file "$WORK/liste.xls"
wizard_next 0
wizard_column gsm 3
wizard_column ad 1
wizard_next 1
wizard_template "Merhaba {A}"
keys Tab # on to the length box: no tab character in the template
type_text "x" # the length box takes no typing
keys Tab Tab Return # "<< Geri", then Enter on "İleri >>"
# Page 3 opens with the focus in the message list: the check buttons, "<< Geri", then "Gönder".
keys Tab Tab Tab Tab Return
focus "Toplu Mesaj Gönder"
keys Tab Return # "SMS Gönder"
answer_box UYARI
focus "Toplu Mesaj Gönder"
keys Tab Return # "Çı&kış"
gone "Toplu Mesaj Gönder"
expect_messages 3 $'^MULTIPLE\t'
expect_messages 1 $'^MULTIPLE\t00905321112233\tMerhaba Ali - Velontra Ltd\\.$'
expect_messages 0 $'\t.*\t.*\t'
focus "$WIZARD"
keys alt+p
gone "$WIZARD"
main_exit
