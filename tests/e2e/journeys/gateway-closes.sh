# The gateway takes the packet and closes the connection without answering: the send is reported as
# failed, and the packet does not go out a second time behind the user's back.
gateway_start --misbehave close --misbehave-request 2 # 1 is the credit query at start
folder_new
program_start
login
main_recipients "0532 111 22 33"
main_message "Bir kez"
main_send
expect_messages 1 $'\t00905321112233\tBir kez - Velontra Ltd\\.$'
main_exit
