#!/bin/sh
# Fails when a source file under FOLDER includes a header under FORBIDDEN, so that the
# folders keep depending on each other in one direction only.
# Usage: no_includes_of.sh FOLDER FORBIDDEN
folder=$1
forbidden=$2
[ -d "$folder" ] || { echo "no folder $folder"; exit 2; }
if grep -rn --include='*.h' --include='*.cpp' "^#include \"$forbidden" "$folder"; then
    echo "$folder must not include $forbidden"
    exit 1
fi
exit 0
