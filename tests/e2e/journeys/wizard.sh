# The spreadsheet wizard on a small workbook: one text per row, its placeholders filled, reaches the
# gateway; the rows imported into the address book are stored and the address book then opens with them.
folder_new
cp "$FIXTURES/xls/journey.xls" "$WORK/liste.xls"
program_start
login
main_open_wizard
wizard_choose_file "$WORK/liste.xls"
wizard_next 0
wizard_column gsm 3
wizard_column ad 1
wizard_column soyad 2
focus "$WIZARD"
keys alt+y # "Ajandaya Ka&ydet"
answer_box Velontra
expect_sql "SELECT A_Ad, A_Soyad, A_GSM FROM Ajanda ORDER BY KayitID" "Ali|Veli|0532 111 22 33
Ayşe|Kaya|5334445566
Can|Öz|0544 777 88 99"
wizard_next 1
wizard_template "Sayın {A} {B}, hoş geldiniz"
wizard_next 2
wizard_next 3
bulk_send
expect_messages 3 $'^MULTIPLE\t'
expect_messages 1 $'^MULTIPLE\t00905321112233\tSayin Ali Veli, hos geldiniz - Velontra Ltd\\.$'
expect_messages 1 $'^MULTIPLE\t00905334445566\tSayin Ayse Kaya, hos geldiniz - Velontra Ltd\\.$'
expect_messages 1 $'^MULTIPLE\t00905447778899\tSayin Can Oz, hos geldiniz - Velontra Ltd\\.$'
focus "$WIZARD"
keys alt+p # "Ka&pat"
gone "$WIZARD"

note "the address book holds the imported rows"
main_open_address_book
ajanda_check_all
ajanda_send_checked
main_message "Aktarildi"
main_send
expect_messages 3 $'^DISTRIBUTED\t00905(321112233|334445566|447778899)\tAktarildi - Velontra Ltd\\.$'
main_exit
