# A start with numbers and a text on the command line opens the bulk-send window after the login; the
# text goes out with the signature, and the program ends when that window closes.
folder_new
program_start ®0532 111 22 33,0533 444 55 66®Merhaba ® dünya
login
bulk_send # the window opened by itself
ended 5 "the command-line send's window closed"
expect_messages 2 $'^DISTRIBUTED\t00905(321112233|334445566)\tMerhaba ® dunya - Velontra Ltd\\.$'
starts_again
