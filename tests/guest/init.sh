#!/bin/busybox sh
# SPDX-License-Identifier: MIT
# /init of the test guest: mounts what the checks need, loads the SCSI and target modules, runs the
# checks and ends the guest with their status. Results go to the second serial port, everything
# else to the console (docs/guest-tests.md).
/bin/busybox --install -s /bin
export PATH=/usr/local/bin:/bin
export HOME=/root

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
chmod 1777 /tmp

# Modules in dependency order, as the host listed them.
while read -r module; do
    [ -n "$module" ] || continue
    insmod "/lib/modules/$module" || echo "init: insmod $module failed"
done </etc/quillon-modules
mount -t configfs configfs /sys/kernel/config

status=1
if [ -c /dev/ttyS1 ]; then
    sh /checks.sh 3>/dev/ttyS1
    status=$?
else
    echo "init: no second serial port for the results"
fi
sync

# qemu exits with (status << 1) | 1; without the exit device the guest just powers off.
quillon-guest-exit "$status"
poweroff -f
