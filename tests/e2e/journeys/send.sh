# Log in, type three numbers (blanks, "," and ";") and a text, send: the simulator holds each number once,
# with the text and the signature; "Çı&kış" ends the program.
folder_new --sender "Velontra Ltd."
program_start
login
main_recipients "0532 111 22 33, 05334445566;0544 777 88 99"
main_message "Merhaba dünya"
main_send
expect_messages 3 $'^DISTRIBUTED\t009053(21112233|34445566)\tMerhaba dunya - Velontra Ltd\\.$|^DISTRIBUTED\t00905447778899\tMerhaba dunya - Velontra Ltd\\.$'
for n in 00905321112233 00905334445566 00905447778899; do
  expect_messages 1 $'\t'"$n"$'\t'
done
main_exit
