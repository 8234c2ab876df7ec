# A start that cannot open its database ends the process, touches no file it could not use, and frees
# the folder: once the folder is put right, a start there logs in.
fails_without_template() { rm -f "$DIR/startup.mdx"; }
mends_without_template() {
  [ ! -e "$DIR/startup.mdb" ] || fail "a startup.mdb was made without a template"
  cp "$BUILD/startup.mdx" "$DIR/"
}

fails_with_damaged_database() { # a database cut short, inside its first page
  head -c 2000 "$BUILD/startup.mdx" >"$DIR/startup.mdb"
  cp "$DIR/startup.mdb" "$WORK/damaged.mdb"
}
mends_with_damaged_database() {
  cmp -s "$DIR/startup.mdb" "$WORK/damaged.mdb" || fail "the damaged startup.mdb was changed"
  rm "$DIR/startup.mdb"
}

fails_with_foreign_file() { # not a database at all
  printf 'Standard Jet DB\n%.0s' {1..100} >"$DIR/startup.mdb"
  cp "$DIR/startup.mdb" "$WORK/damaged.mdb"
}
mends_with_foreign_file() { mends_with_damaged_database; }

fails_in_read_only_folder() { chmod 555 "$DIR"; }
mends_in_read_only_folder() {
  [ ! -e "$DIR/startup.mdb" ] || fail "startup.mdb was made in a read-only folder"
  chmod 755 "$DIR"
}

for case in without_template with_damaged_database with_foreign_file in_read_only_folder; do
  note "case $case"
  folder_new
  "fails_$case"
  requests_mark
  if [ "$case" = in_read_only_folder ]; then program_start --as-other-user; else program_start; fi
  ended 5 "a start $case"
  absent "Programa Giriş"
  [ ! -e "$DIR/Gorev.ini" ] || fail "the failed start wrote Gorev.ini"
  expect_no_requests_since
  "mends_$case"
  starts_again
done
