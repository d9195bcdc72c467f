# Shared by the install and packaging tests: failure reports, tool checks and
# a temporary folder removed at exit.

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Skips the test (exit 77) when a tool is missing, except in CI, where the
# tools are installed and a missing one is a failure.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    if [ -n "${CI:-}" ]; then fail "$tool is not installed (CI installs it in .ci/run)"; fi
    echo "SKIPPED: $tool is not installed"
    exit 77
  done
}

# Compares the text in $2 with the expected text in $3, naming $1.
expect_text() {
  if [ "$2" != "$3" ]; then
    echo "--- expected $1:" >&2
    printf '%s\n' "$3" >&2
    echo "--- actual $1:" >&2
    printf '%s\n' "$2" >&2
    fail "$1 differs"
  fi
}

# Runs the program at $1 on the sample image, output piped, and checks that it
# found its manual and showed the image.
expect_sample_view() {
  local output
  output=$(cd "$SOURCE_DIR/samples" && "$1" demo.nes </dev/null) || fail "$1 demo.nes: exit $?"
  case $output in
    *"cannot find the documentation"* | *"documentation is corrupt"*)
      fail "$1 did not find its manual: $output" ;;
    *"View Cartola Information"*"demo.nes"*"Cartola Demo Cartridge"*) ;;
    *) fail "$1 demo.nes did not show the image: $output" ;;
  esac
}

umask 022
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
