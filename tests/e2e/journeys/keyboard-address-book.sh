# The address book by the keyboard: Enter on "Ajanda" opens it; a contact typed into the edit panel stays
# there while the user tabs through the contact grid and all round the window (Tab leaves the grid at once,
# so no row's contact replaces the typed one), and F3 then stores it beside the others; Enter on the
# focused "İPTAL" closes the window and leaves the recipients box as it was.
folder_new
program_start
login
focus "SMS Gönder"
type_text "0555 000 00 00"
keys Tab Return # Enter on "Ajanda"
focus "AJANDA"
ajanda_add "Ali" "Veli" "0532 111 22 33"
ajanda_add "Bora" "Er" "0533 444 55 66"

note "a third contact, typed but not saved, while the user tabs round the window"
type_text "Can"
keys Return
type_text "Öz"
# From the Soyad box: six boxes, "Kaydet", "Yeni", the grid, the two check buttons, the send button,
# "İPTAL", "Kullanıcı Grupları", "Sil", and back in the Ad box; three on to E-Mail, then ten back with
# Shift+Tab, round past the Ad box, which end in the grid.
for _ in $(seq 16); do keys Tab; done
for _ in 1 2 3; do keys Tab; done
for _ in $(seq 10); do keys shift+Tab; done
keys F3
wait_for "F3 stored no third contact" '[ "$(sql "SELECT count(*) FROM Ajanda")" -eq 3 ]'
expect_sql "SELECT A_Ad, A_Soyad, A_GSM FROM Ajanda ORDER BY KayitID" "Ali|Veli|0532 111 22 33
Bora|Er|0533 444 55 66
Can|Öz|"

note "Enter on the focused \"İPTAL\""
for _ in $(seq 14); do keys Tab; done # from the Ad box, where the save left the focus
keys Return
gone "AJANDA"
main_message "Kimse"
main_send
expect_messages 1 $'^DISTRIBUTED\t00905550000000\tKimse - Velontra Ltd\\.$'
main_exit
