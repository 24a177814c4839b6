#!/bin/sh
# check-format.sh [folder...]: every C and C++ file under the folders (default:
# the project's source folders) formatted as .clang-format says. Names each
# file that is not, with the first places clang-format would change, and
# fails if there is one. Fixtures that are unformatted on purpose sit in
# folders named "unformatted" and are checked only when named.
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/install-deps.sh)" >&2; exit 2; }
if [ $# -eq 0 ]; then
    set -- app bench bus fuzz platform resources screens services settings sim tests ui update utilities
    skip='*/unformatted/*'
else
    skip=/nothing
fi
status=0
for file in $(find "$@" \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) ! -path "$skip" | sort); do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "$file: not formatted (clang-format -i $file)"
        clang-format --dry-run "$file" 2>&1 | grep -m 3 'warning:' | sed 's/^/    /'
        status=1
    fi
done
exit $status
