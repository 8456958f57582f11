# End-to-end cases on what may already stand in the destination folder: the user's own
# files, links that someone who may write the folder planted, folders. A copy replaces
# files and links whole and never writes through a link; the file a link led to keeps its
# bytes. Under Wine the links are the system's own, made here natively.

make_small_image() {  # IMAGE
  make_file hello.bin 30 hello
  make_file world.bin 3000 world
  make_image "$1" -n 'small' -i 'sm' -f 'hello' -w hello.bin -f 'world' -w world.bin
}

# Nothing but the host files themselves in DEST: no temporary file is left.
expect_only() {  # DEST NAMES...
  local dest=$1
  shift
  expect_eq "files in $(basename "$dest")" "$(printf '%s\n' "$@" | LC_ALL=C sort)" \
    "$(cd "$dest" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort)"
}

case_planted_links_are_replaced() {
  make_small_image small.d64 || return 1
  local kinds=(file-outside dangling folder-outside hard-link) kind
  # On Windows no rename replaces a link to a folder: see case_link_to_a_folder_on_windows.
  [ ${#HOST[@]} -eq 1 ] || kinds=(file-outside dangling hard-link)
  for kind in "${kinds[@]}"; do
    local dest=$W/$kind secret=$W/$kind-secret
    mkdir -p "$dest" "$secret"
    make_file "$secret/victim" 20000 victim
    cp "$secret/victim" "$W/$kind-victim-before"
    case $kind in
      file-outside) ln -s "$secret/victim" "$dest/HELLO.prg" ;;
      dangling) ln -s "$secret/new" "$dest/HELLO.prg" ;;
      folder-outside) ln -s "$secret" "$dest/HELLO.prg" ;;
      hard-link) ln "$secret/victim" "$dest/HELLO.prg" ;;
    esac
    host copy small.d64 "$dest" HELLO
    expect_rc 0
    # Under Wine a link that leads nowhere is not found at all (see CheckReplaceable): the
    # plugin cannot tell that the name is taken, and does not ask.
    if [ "$kind" = dangling ] && [ ${#HOST[@]} -gt 1 ]; then
      expect_asked_overwrite
    else
      expect_asked_overwrite HELLO.prg
    fi
    expect_eq "stderr ($kind)" "" "$ERR"
    expect_eq "host files printed ($kind)" "$dest/HELLO.prg" "$(sed 's#\\#/#g' <<<"$OUT")"
    [ -L "$dest/HELLO.prg" ] && fail "$kind: HELLO.prg is still a link"
    cmp -s "$dest/HELLO.prg" hello.bin || fail "$kind: HELLO.prg does not hold the disk file"
    cmp -s "$secret/victim" "$W/$kind-victim-before" || fail "$kind: the file outside changed"
    expect_eq "files beside the victim ($kind)" "victim" "$(ls -A "$secret")"
    expect_only "$dest" HELLO.prg
  done
  finish
}

case_own_files_are_replaced_whole() {
  make_small_image small.d64 || return 1
  mkdir out
  make_file out/WORLD.prg 70000 old
  make_file out/HELLO.prg 5 old
  host copy small.d64 out
  expect_rc 0
  expect_asked_overwrite HELLO.prg WORLD.prg
  expect_eq "stderr" "" "$ERR"
  cmp -s out/HELLO.prg hello.bin || fail "HELLO.prg does not hold the disk file"
  cmp -s out/WORLD.prg world.bin || fail "WORLD.prg does not hold the disk file"
  expect_eq "host files printed" $'out/HELLO.prg\nout/WORLD.prg' \
    "$(sed 's#\\#/#g' <<<"$OUT" | LC_ALL=C sort)"
  expect_only out HELLO.prg WORLD.prg
  finish
}

# A folder, or a link to one, where a host file must go: a folder is left as it is and
# fails that file only, at once: no question offers to replace it as a file.
case_folder_at_a_host_name_fails_that_file() {
  make_small_image small.d64 || return 1
  mkdir -p out/WORLD.prg
  make_file out/WORLD.prg/inside 10 inside
  host copy small.d64 out
  expect_rc 1
  expect_err 'tolvan-host: not every file could be written into out'
  local reason='Is a directory'
  [ ${#HOST[@]} -eq 1 ] || reason='It is a folder'
  expect_plugin_says Error 'Cannot write the file | ' "WORLD.prg | $reason | answered: Skip"
  expect_asked_overwrite
  cmp -s out/HELLO.prg hello.bin || fail "HELLO.prg does not hold the disk file"
  expect_eq "what the folder holds" "inside" "$(ls -A out/WORLD.prg)"
  expect_only out HELLO.prg WORLD.prg
  finish
}

# Windows (and Wine) renames nothing over a link to a folder, and removing such a link is
# not safe under Wine, which removes the folder it leads to: the file fails at once, with
# no question, and neither the link nor the folder it leads to is touched.
case_link_to_a_folder_on_windows() {
  [ ${#HOST[@]} -gt 1 ] || return 77
  make_small_image small.d64 || return 1
  mkdir -p out secret
  ln -s "$W/secret" out/HELLO.prg
  host copy small.d64 out
  expect_rc 1
  expect_err 'tolvan-host: not every file could be written into out'
  expect_plugin_says Error 'Cannot write the file | ' \
    'HELLO.prg | It is a folder or a link to one | answered: Skip'
  expect_asked_overwrite
  [ -L out/HELLO.prg ] || fail "the link was replaced"
  expect_eq "what the linked folder holds" "" "$(ls -A secret)"
  cmp -s out/WORLD.prg world.bin || fail "WORLD.prg does not hold the disk file"
  expect_only out HELLO.prg WORLD.prg
  finish
}
