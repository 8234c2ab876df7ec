# The address book: two contacts typed and saved with F3 are stored and are there after a reopening; a
# group made of them hands exactly their numbers to the main window's recipients box.
folder_new
program_start
login
main_open_address_book
ajanda_add "Ali" "Veli" "0532 111 22 33"
ajanda_add "Ayşe" "Kaya" "0533 444 55 66"
expect_sql "SELECT A_Ad, A_Soyad, A_GSM FROM Ajanda ORDER BY KayitID" "Ali|Veli|0532 111 22 33
Ayşe|Kaya|0533 444 55 66"
close_window
gone "AJANDA"

note "reopened: both contacts are listed"
main_open_address_book
ajanda_check_all
ajanda_send_checked
main_message "Kişilere"
main_send
expect_messages 2 $'^DISTRIBUTED\t00905(321112233|334445566)\tKisilere - Velontra Ltd\\.$'

note "a group of both"
main_recipients "0555 000 00 00"
main_open_address_book
ajanda_switch_view
ajanda_new_group "Aile"
expect_sql "SELECT Grup FROM Grup" "Aile"
ajanda_check_all
ajanda_add_to_group
wait_for "the group did not get its two members" '[ "$(sql "SELECT count(*) FROM GrupUser")" -eq 2 ]'
expect_sql "SELECT A_Ad FROM GrupUser JOIN Ajanda ON UserID = Ajanda.KayitID ORDER BY A_Ad" "Ali
Ayşe"
ajanda_check_members
ajanda_send_group
main_message "Gruba"
main_send
expect_messages 2 $'^DISTRIBUTED\t00905(321112233|334445566)\tGruba - Velontra Ltd\\.$'
expect_messages 0 '00905550000000'
main_exit
