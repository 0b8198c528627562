#!/bin/sh
# Lists every writable variable of our own at namespace or class scope in the core library, and
# fails when there is one. The core's state belongs to objects (the canvas, the clock, the
# presenter), so two of them in one process never share a plane counter, a generator or a setting.
#
# Looked at: the symbols the library defines in writable data (.data, .bss and their thread-local
# forms; .data.rel.ro is read-only once loaded). Left out: the toolchain's and the standard
# library's own (std::, typeinfo, vtables, exception personality references) and function-local
# statics: those are built once on first use and kept constant, which nm cannot tell from a
# changing one, so review keeps them that way.
#
# Usage: WritableGlobals.sh <nm> <library> [name that is still tolerated]...
# A tolerated name that is no longer found fails too, so its entry is struck off.
set -eu
nm_tool=$1
library=$2
shift 2

found=$("$nm_tool" -C --defined-only --format=sysv "$library" | awk -F'|' '
    {
        name = $1; section = $7
        sub(/ +$/, "", name); gsub(/ /, "", section)
        if (section !~ /^\.(data|bss|tdata|tbss)(\.|$)/ || section ~ /^\.data\.rel\.ro/) next
        if (name ~ /^(std::|__|DW\.ref\.|typeinfo |vtable |guard variable for )/) next
        scoped = name
        gsub(/\(anonymous namespace\)/, "", scoped)
        if (scoped ~ /\)( const)?::/) next
        print "  " name "  (" section ")"
    }' | sort -u)

status=0
for name in "$@"; do
    if printf '%s\n' "$found" | grep -qF "  $name  ("; then
        found=$(printf '%s\n' "$found" | grep -vF "  $name  (" || true)
    else
        echo "no longer a global, strike it from the tolerated list: $name"
        status=1
    fi
done
if [ -n "$found" ]; then
    echo "writable globals in $library:"
    printf '%s\n' "$found"
    status=1
fi
[ $status -eq 0 ] && echo "no writable globals in $library besides the $# tolerated"
exit $status
