#!/usr/bin/env bash
# The layer check passes on the source tree and finds each kind of fault in a
# small tree made to break every rule once.
set -uo pipefail
check=$1
source_root=$2
bad_tree=$(dirname "$0")/bad-tree

python3 "$check" "$source_root" || exit 1

out=$(python3 "$check" "$bad_tree")
if [ $? -ne 1 ]; then
    echo "the check passed a tree that breaks the layers:"; echo "$out"; exit 1
fi
status=0
for expected in \
    'src/project/UsesQt.cpp:2: includes the Qt header <QString>' \
    'device/UsesQt.cpp:2: includes the Qt header <QtCore/QFile>' \
    'src/texts/UsesWindow.cpp:2: includes "ui/texts/MessagesPage.h": a ui/ header' \
    'src/project/ReachesUp.h:2: includes "builder/BuildSetup.h": project may not include builder' \
    'include cycle: src/format/First.h -> src/format/Second.h'; do
    if ! grep -qF -- "$expected" <<<"$out"; then
        echo "not reported: $expected"
        status=1
    fi
done
[ $status -eq 0 ] || echo "$out"
exit $status
