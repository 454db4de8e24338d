#!/bin/sh
# Fails when a source file includes a header from a folder above its own, so that the
# folders depend on each other in one direction only. The order, from top to bottom:
#   app -> settings_ui -> records -> draw -> framework -> resources
# A folder may include its own headers and those of any folder below it.
# Usage: include_direction.sh SOURCE_ROOT
root=${1:?usage: include_direction.sh SOURCE_ROOT}
order="app settings_ui records draw framework resources"
[ -d "$root" ] || { echo "no folder $root"; exit 2; }
cd "$root" || exit 2

status=0
above=""
for room in $order; do
    if [ -d "$room" ] && [ -n "$above" ]; then
        for upper in $above; do
            hits=$(grep -rn --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$upper/" "$room")
            if [ -n "$hits" ]; then
                printf '%s\n' "$hits" | while IFS= read -r hit; do
                    echo "$room/ must not include $upper/ (above it): $hit"
                done
                status=1
            fi
        done
    fi
    above="$above $room"
done
[ "$status" -eq 0 ] && echo "includes go one way: $order"
exit "$status"
