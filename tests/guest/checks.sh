#!/bin/sh
# SPDX-License-Identifier: MIT
# The end-to-end checks, run by the test guest's /init (busybox sh). The built-in simulated
# bridges are served by quillon-tcmu as real SCSI LUNs; quillon-cli and sg3-utils reach them
# through the kernel's sd, sr, st and sg drivers. scsi_debug adds a disk that is no bridge.
#
# Results go to file descriptor 3, one line per check ("ok N - what", "not ok N - what" with
# "#" lines saying why), closed by "P passed, F failed, S skipped". Everything else goes to the
# console. Every command runs under a time limit, so a hung device cannot hang the guest.

STEP=20                    # seconds any one command may take
HANG=60                    # ... one that meets a stalled bridge: only a hang may take this long
CTL=/run/tcmu.ctl          # the handler's control FIFO
SCENARIO=/run/scenario     # the handler's scenario folder: the bridges' own state
HLOG=/run/tcmu.log
WORK=/tmp/work
mkdir -p "$WORK"

n=0
passed=0
failed=0
skipped=0
report() {
    echo "$*" >&3
    echo "== $*"
}

# check NAME FUNCTION: FUNCTION runs in a subshell and holds when it returns 0; `fail WHY` ends
# it at the first thing that does not hold.
check() {
    echo
    echo "=== check: $1 (at $(cut -d" " -f1 /proc/uptime)s)"
    rm -f "$WORK/why"
    n=$((n + 1))
    if ("$2"); then
        passed=$((passed + 1))
        report "ok $n - $1"
    else
        failed=$((failed + 1))
        report "not ok $n - $1"
        report "#   $(cat "$WORK/why" 2>/dev/null || echo "exited with an error")"
    fi
}
skip() {
    n=$((n + 1))
    skipped=$((skipped + 1))
    report "ok $n - $1 # SKIP $2"
}
fail() {
    echo "$*" >"$WORK/why"
    exit 1
}

# run SECS CMD...: CMD's output in $WORK/out and $WORK/err (and on the console), status in $rc.
run() {
    secs=$1
    shift
    echo "\$ $*"
    timeout "$secs" "$@" >"$WORK/out" 2>"$WORK/err"
    rc=$?
    cat "$WORK/out" "$WORK/err"
    echo "(exit $rc)"
}
# The same as the unprivileged user.
run_as_tester() {
    secs=$1
    shift
    echo "\$ (tester) $*"
    timeout "$secs" su tester -s /bin/sh -c "$*" >"$WORK/out" 2>"$WORK/err"
    rc=$?
    cat "$WORK/out" "$WORK/err"
    echo "(exit $rc)"
}
timed_out() { [ "$rc" = 124 ] || [ "$rc" = 143 ] || [ "$rc" = 137 ]; }

# wait_for SECS COMMAND...: polls COMMAND every 0.1 s until it succeeds.
wait_for() {
    tenths=$(($1 * 10))
    shift
    while ! "$@" 2>/dev/null; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

# send LINE: writes LINE to the handler's control FIFO. Opening a FIFO waits for a reader, and a
# handler that died leaves none.
send() { timeout 5 sh -c 'echo "$1" >"$2"' send "$1" "$CTL"; }
# control LINE ACK: sends LINE to the handler and waits for ACK in its log.
control() {
    send "$1" || return 1
    wait_for 10 grep -qx "$2" "$HLOG"
}

# The rows of `quillon-cli list --json`'s "bridges" as
# "path|node|chip|deviceType|description|firmware|uniqueId", paths still JSON-escaped (\\\\.\\CdRom1).
json_rows() {
    awk '
        /^  "bridges": \[$/ { rows = 1 }
        /^  \]/ { rows = 0 }
        rows && /^    \{/ { split("", f) }
        rows && /^      "[A-Za-z0-9]+": / {
            line = $0
            sub(/^ *"/, "", line)
            key = line; sub(/".*/, "", key)
            val = line; sub(/^[^:]*: /, "", val); sub(/,$/, "", val)
            if (val ~ /^"/) { val = substr(val, 2, length(val) - 2) }
            f[key] = val
        }
        rows && /^    \}/ { print f["path"] "|" f["node"] "|" f["chip"] "|" f["deviceType"] "|" f["description"] "|" f["firmwareVersion"] "|" f["uniqueId"] }
    ' "$1"
}
# json_value FILE KEY: the value of a key of `show --json`'s object or of the objects in it (its
# keys are not repeated among them), without quotes.
json_value() { sed -n "s/^ *\"$2\": \"\(.*\)\",\{0,1\}\$/\1/p; s/^ *\"$2\": \([^\",]*\),\{0,1\}\$/\1/p" "$1" | head -n1; }

# hex FILE [SKIP COUNT]: the bytes as upper-case hex pairs separated by spaces.
hex() {
    if [ $# -eq 3 ]; then
        dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null | od -An -tx1 -v
    else
        od -An -tx1 -v "$1"
    fi | tr 'a-f' 'A-F' | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}
# text FILE SKIP COUNT: the bytes as characters.
text() { dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null; }
# The configuration bytes a bridge holds, from its scenario file, as hex().
scenario_config() {
    sed -n '/^\[configuration\]/,/^\[/p' "$SCENARIO/$1.bridge" | sed -n 's/^[0-9A-Fa-f]\{3\} = //p' |
        tr 'a-f' 'A-F' | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}
checksum_ok() {
    od -An -tu1 -v "$1" | awk '{ for (i = 1; i <= NF; i++) { b[n++] = $i } }
        END { s = 0; for (i = 0; i < 511; i++) s += b[i]; exit !(n == 512 && s % 256 == b[511]) }'
}

# The built-in scenario's paths, which the handler serves as LUNs of the matching kind and number;
# the scan names each by its Linux node (D1 and so on, set once the LUNs exist).
W_D1='\\.\PhysicalDrive1'
W_C0='\\.\CdRom0'
W_C1='\\.\CdRom1'
W_T0='\\.\Tape0'
D0=/dev/sda
json_path() { echo "$1" | sed 's/\\/\\\\/g'; }
# generic NODE: the sg node of a kernel device (sdb, sr1, st0).
generic() {
    for d in /sys/block/"$1"/device/scsi_generic /sys/class/scsi_tape/"$1"/device/scsi_generic; do
        [ -d "$d" ] && ls "$d" && return
    done
}
# map_field PATH FIELD: from the handler's map ("lun PATH BRIDGE NODE GENERIC ADDRESS type T").
# (The path goes through the environment: awk -v would take its backslashes for escapes.)
map_field() { P="$1" awk -v f="$2" '$2 == ENVIRON["P"] { print $f }' /run/tcmu.map; }

cli_ran=""
cli_missing=""
has_cli_command() {
    if quillon-cli "$1" --help >/dev/null 2>&1; then
        cli_ran="$cli_ran $1"
        return 0
    fi
    cli_missing="$cli_missing $1"
    return 1
}

# ---- the devices ---------------------------------------------------------------------------
wait_for 10 test -e /sys/block/sda/device/scsi_generic
SDEBUG_SG="/dev/$(generic sda)"
check_scsi_debug() {
    [ "$SDEBUG_SG" != /dev/ ] || fail "scsi_debug made no disk with a generic node"
    run "$STEP" sg_inq /dev/sda
    grep -q 'Vendor identification: *Linux' "$WORK/out" || fail "sda is not the scsi_debug disk"
}
check "scsi_debug is the first disk (PhysicalDrive0)" check_scsi_debug

echo "\$ quillon-tcmu --scenario $SCENARIO --control $CTL --ready /run/tcmu.map -v &"
quillon-tcmu --scenario "$SCENARIO" --control "$CTL" --ready /run/tcmu.map -v >"$HLOG" 2>/run/tcmu.trace &
HANDLER=$!
wait_for 40 test -f /run/tcmu.map
cat "$HLOG"
check_handler_starts() {
    [ -f /run/tcmu.map ] || fail "no LUN map within 40 s; $(tail -n 3 /run/tcmu.trace | tr '\n' ' ')"
    for p in "$W_D1" "$W_C0" "$W_C1" "$W_T0"; do
        [ -n "$(map_field "$p" 4)" ] || fail "no LUN for $p"
    done
}
check "quillon-tcmu serves the four paths of the built-in bridges as LUNs" check_handler_starts
if ! [ -f /run/tcmu.map ]; then
    report "# the handler did not start; nothing else can be checked"
    report "$passed passed, $failed failed"
    exit 1
fi
SG_D1="/dev/$(map_field "$W_D1" 5)"
SG_C0="/dev/$(map_field "$W_C0" 5)"
SG_C1="/dev/$(map_field "$W_C1" 5)"
SG_T0="/dev/$(map_field "$W_T0" 5)"
D1="/dev/$(map_field "$W_D1" 4)"
C0="/dev/$(map_field "$W_C0" 4)"
C1="/dev/$(map_field "$W_C1" 4)"
T0="/dev/$(map_field "$W_T0" 4)"

check_lun_names() {
    disks=$(ls /sys/block | grep '^sd' | awk '{ print length($0) " " $0 }' | sort | cut -d' ' -f2)
    for p in "$W_D1" "$W_C0" "$W_C1" "$W_T0"; do
        node=$(map_field "$p" 4)
        num=${p##*[!0-9]}
        case "$p" in
            *PhysicalDrive*) want=$(echo "$disks" | sed -n "$((num + 1))p") ;;
            *CdRom*) want="sr$num" ;;
            *Tape*) want="st$num" ;;
        esac
        [ "$node" = "$want" ] || fail "$p is $node, the kernel's order makes it $want"
        [ "$(generic "$node")" = "$(map_field "$p" 5)" ] || fail "$node's generic node is not $(map_field "$p" 5)"
    done
}
check "the kernel names the LUNs so that each lands at its scan path" check_lun_names

# ---- discovery through the Linux transport -------------------------------------------------
check_list() {
    run "$STEP" quillon-cli list --json
    [ "$rc" = 0 ] || fail "list exited with $rc"
    json_rows "$WORK/out" >"$WORK/rows"
    cp "$WORK/rows" "$WORK/rows-root"
    expected="$(json_path "$D1")|$SG_D1|MERA-6220|0
$(json_path "$C1")|$SG_C1|MERA-5120|5
$(json_path "$T0")|$SG_T0|MERA-5110|1"
    got=$(cut -d'|' -f1-4 "$WORK/rows")
    [ "$got" = "$expected" ] || fail "rows: $(echo "$got" | tr '\n' ';') expected $(echo "$expected" | tr '\n' ';')"
}
check "quillon-cli list finds the three bridges at their paths, through their sg nodes" check_list

check_verbose_list() {
    run "$STEP" quillon-cli -v list
    [ "$rc" = 0 ] || fail "list -v exited with $rc"
    cp "$WORK/err" "$WORK/trace"
    grep -qF "$D1 ($SG_D1)" "$WORK/out" || fail "the listing does not name $D1 ($SG_D1)"
    # The disk bridge also answers at CdRom0: probed and identified there, but listed once.
    grep -qF "open $C0 ($SG_C0)" "$WORK/trace" || fail "$C0 was not opened through $SG_C0"
    grep -qF "$C0: 3C 01 00 00 00 00 00 00 40 00 in 64 bytes -> done, GOOD" "$WORK/trace" ||
        fail "$C0 was not identified"
    ! grep -qF "$C0 (" "$WORK/out" || fail "$C0 is listed although it is the same bridge as $D1"
}
check "a bridge at a disk and a CD-ROM path is probed at both and listed once, under the disk" check_verbose_list

check_scsi_debug_probed() {
    grep -qF "open $D0 ($SDEBUG_SG)" "$WORK/trace" || fail "$D0 was not opened through $SDEBUG_SG"
    grep -qF "$D0: 3C 01 00 00 00 00 00 00 40 00 in 64 bytes -> done, CHECK CONDITION: Illegal Request" \
        "$WORK/trace" || fail "scsi_debug did not refuse READ BUFFER mode 01h as expected"
    ! grep -qF "$D0 (" "$WORK/out" || fail "the scsi_debug disk was taken for a bridge"
}
check "the scsi_debug disk is probed at PhysicalDrive0, refuses READ BUFFER and is not listed" check_scsi_debug_probed

# ---- sg3-utils read what quillon-cli reports ------------------------------------------------
# The rows as list gave them, by path.
row() { grep -F "$(json_path "$1")|" "$WORK/rows-root"; }
cdb_of() { grep -F "$1: $2" "$WORK/trace" | head -n1 | sed "s/^.*: \($2[0-9A-F ]*\) in .*/\1/"; }

check_sg_inq() {
    for p in "$D1" "$C1" "$T0"; do
        r=$(row "$p")
        node=$(echo "$r" | cut -d'|' -f2)
        type=$(echo "$r" | cut -d'|' -f4)
        desc=$(echo "$r" | cut -d'|' -f5)
        run "$STEP" sg_inq "$node"
        [ "$rc" = 0 ] || fail "sg_inq $node exited with $rc"
        vendor=$(sed -n 's/^ *Vendor identification: *//p' "$WORK/out")
        product=$(sed -n 's/^ *Product identification: *//p' "$WORK/out")
        revision=$(sed -n 's/^ *Product revision level: *//p' "$WORK/out")
        pdt=$(sed -n 's/.*PDT=\([0-9]*\).*/\1/p' "$WORK/out" | head -n1)
        case "$desc" in
            "$vendor"*"$product"*"$revision") ;;
            *) fail "$p: sg_inq says '$vendor' '$product' '$revision', list says '$desc'" ;;
        esac
        [ "$pdt" = "$type" ] || fail "$p: sg_inq says device type $pdt, list says $type"
    done
}
check "sg_inq reads the vendor, product, revision and device type that list shows" check_sg_inq

check_sg_raw_identification() {
    for p in "$D1" "$C1" "$T0"; do
        r=$(row "$p")
        node=$(echo "$r" | cut -d'|' -f2)
        cdb=$(cdb_of "$p" "3C 01 00 00 00")
        [ -n "$cdb" ] || fail "$p: no identification READ BUFFER in the -v trace"
        run "$STEP" sg_raw -t 5 -r 64 -o "$WORK/id.bin" "$node" $cdb
        [ "$rc" = 0 ] || fail "$p: sg_raw $cdb exited with $rc"
        chip=$(hex "$WORK/id.bin" 0 1)
        case "$(echo "$r" | cut -d'|' -f3)/$chip" in
            MERA-6220/06 | MERA-5120/03 | MERA-5110/02) ;;
            *) fail "$p: chip byte $chip for $(echo "$r" | cut -d'|' -f3)" ;;
        esac
        [ "$(text "$WORK/id.bin" 4 28)" = "$(echo "$r" | cut -d'|' -f5)" ] ||
            fail "$p: bytes 4-31 '$(text "$WORK/id.bin" 4 28)' differ from the description"
        [ "$(hex "$WORK/id.bin" 56 8 | tr -d ' ')" = "$(echo "$r" | cut -d'|' -f7)" ] ||
            fail "$p: bytes 56-63 differ from the unique id"
        [ "$(text "$WORK/id.bin" 28 1).$(text "$WORK/id.bin" 30 2)" = "$(echo "$r" | cut -d'|' -f6)" ] ||
            fail "$p: the revision bytes differ from the firmware version"
    done
}
check "sg_raw sends the identification READ BUFFER of the -v trace and reads the identity list shows" \
    check_sg_raw_identification

check_sg_raw_configuration() {
    for p in "$D1" "$C1" "$T0"; do
        node=$(row "$p" | cut -d'|' -f2)
        bridge=$(N="${p#/dev/}" awk '$4 == ENVIRON["N"] { print $3 }' /run/tcmu.map)
        cdb=$(cdb_of "$p" "3C 01 00 00 FF")
        [ "$cdb" = "3C 01 00 00 FF 00 00 02 00 00" ] || fail "$p: configuration READ BUFFER in the trace is '$cdb'"
        run "$STEP" sg_raw -t 5 -r 512 -o "$WORK/config.bin" "$node" $cdb
        [ "$rc" = 0 ] || fail "$p: sg_raw $cdb exited with $rc"
        [ "$(hex "$WORK/config.bin")" = "$(scenario_config "$bridge")" ] ||
            fail "$p: the 512 bytes differ from what $bridge holds"
        checksum_ok "$WORK/config.bin" || fail "$p: byte 511 is not the sum of bytes 0-510"
    done
}
check "sg_raw sends the configuration READ BUFFER of the -v trace and reads the bytes the bridge holds" \
    check_sg_raw_configuration

# ---- the commands that read and write a bridge ---------------------------------------------
read_config() { # read_config NODE FILE: the 512 bytes through sg_raw
    timeout "$STEP" sg_raw -t 5 -r 512 -o "$2" "$1" 3C 01 00 00 FF 00 00 02 00 00 >/dev/null 2>&1
}
wait_byte() { [ "$(hex "$WORK/now.bin" 55 1)" = "$1" ]; }

check_show() {
    run "$STEP" quillon-cli show 0 --json --hex
    [ "$rc" = 0 ] || fail "show exited with $rc"
    read_config "$SG_D1" "$WORK/config.bin" || fail "sg_raw could not read the block"
    [ "$(json_value "$WORK/out" data)" = "$(hex "$WORK/config.bin" | tr -d ' ')" ] ||
        fail "the block show dumps differs from the one sg_raw reads"
    [ "$(json_value "$WORK/out" VendorID)" = "$(hex "$WORK/config.bin" 6 3 | tr -d ' ')" ] ||
        fail "VendorID differs from bytes 6-8"
    [ "$(json_value "$WORK/out" StartWaitTime)" = "$(od -An -tu1 -j55 -N1 "$WORK/config.bin" | tr -d ' ')" ] ||
        fail "StartWaitTime differs from byte 55"
    [ "$(json_value "$WORK/out" MasterModelText)" = "$(text "$WORK/config.bin" 64 16 | sed 's/ *$//')" ] ||
        fail "MasterModelText differs from bytes 64-79"
    [ "$(json_value "$WORK/out" matches)" = true ] || fail "show finds the checksum wrong"
}
if has_cli_command show; then
    check "show decodes the block the kernel delivers, as sg_raw reads it" check_show
else
    skip "show decodes the block the kernel delivers" "quillon-cli has no show command"
fi

check_config_load() {
    run "$STEP" quillon-cli config save 0 "$WORK/bridge.txt"
    [ "$rc" = 0 ] || fail "config save exited with $rc"
    grep -q '^StartWaitTime *=' "$WORK/bridge.txt" || fail "the saved file has no StartWaitTime"
    sed -i 's/^\(StartWaitTime *= *\).*/\117/' "$WORK/bridge.txt"
    run "$STEP" quillon-cli -v config load 0 "$WORK/bridge.txt"
    [ "$rc" = 0 ] || fail "config load exited with $rc"
    grep -q 'Device configuration updated successfully!' "$WORK/out" "$WORK/err" || fail "no success message"
    grep -qF "$D1: 3B 05 00 00 FF 00 00 02 00 00 out 512 bytes -> done, GOOD" "$WORK/err" ||
        fail "no WRITE BUFFER FFh through the kernel in the trace"
    read_config "$SG_D1" "$WORK/now.bin" || fail "sg_raw could not read the block back"
    wait_byte 11 || fail "byte 55 is $(hex "$WORK/now.bin" 55 1), not 11h (17 seconds)"
    checksum_ok "$WORK/now.bin" || fail "the written block has a wrong checksum"
    [ "$(hex "$WORK/now.bin")" = "$(scenario_config desk-drive)" ] || fail "the bridge holds other bytes"
}
if has_cli_command config; then
    check "config save, then config load writes the block through the kernel and verifies it" check_config_load
else
    skip "config load writes the block through the kernel" "quillon-cli has no config command"
fi

# image_of NAME: the file of the image the scenario's bridge NAME holds, as its bridge file names it.
image_of() { echo "$SCENARIO/$(sed -n 's/^image *= *//p' "$SCENARIO/$1.bridge" | tail -n1)"; }

# A firmware image: tag 25h C9h at 64, its length big-endian at 81, version 2.07 at 120.
make_image() { # make_image FILE LENGTH
    seq 1 60000 | tr -d '\n' | head -c "$2" >"$1"
    printf '\045\311' | dd of="$1" bs=1 seek=64 conv=notrunc 2>/dev/null
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($2 >> 24 & 255)) $(($2 >> 16 & 255)) $(($2 >> 8 & 255)) $(($2 & 255)))" |
        dd of="$1" bs=1 seek=81 conv=notrunc 2>/dev/null
    printf '\002\007' | dd of="$1" bs=1 seek=120 conv=notrunc 2>/dev/null
}

check_firmware() {
    make_image "$WORK/image.upd" 100000
    run 60 quillon-cli -v firmware 0 "$WORK/image.upd" --yes
    [ "$rc" = 0 ] || fail "firmware exited with $rc"
    [ "$(grep -c ': 3B 05' "$WORK/err")" = 1 ] || fail "not exactly one WRITE BUFFER in the trace"
    grep -qF "$D1: 3B 05 00 00 00 00 01 86 A0 00 out 100000 bytes -> done, GOOD" "$WORK/err" ||
        fail "the WRITE BUFFER 00h of 100000 bytes is not in the trace"
    cmp "$WORK/image.upd" "$(image_of desk-drive)" || fail "the bridge holds another image"
    control "power-cycle desk-drive" "power-cycled desk-drive" || fail "the handler did not power-cycle"
    run "$STEP" quillon-cli list --json
    json_rows "$WORK/out" | grep -qF "$(json_path "$D1")|$SG_D1|MERA-6220|0|Tevano  FireDrive 6220  2.07|2.07|" ||
        fail "after the power cycle the bridge does not report firmware 2.07"
}
if has_cli_command firmware; then
    check "firmware sends the image in one WRITE BUFFER; after a power cycle the bridge reports it" check_firmware
else
    skip "firmware sends the image in one WRITE BUFFER" "quillon-cli has no firmware command"
fi

check_sg_raw_image() {
    make_image "$WORK/tape.upd" 200000
    cdb="3B 05 00 00 00 00 03 0D 40 00"
    run "$STEP" sg_raw -t 10 -s 200000 -i "$WORK/tape.upd" "$SG_T0" $cdb
    [ "$rc" = 0 ] || fail "sg_raw $cdb exited with $rc"
    cmp "$WORK/tape.upd" "$(image_of tape-unit)" || fail "the image arrived changed"
}
check "a 200000-byte WRITE BUFFER from sg_raw arrives intact" check_sg_raw_image

# ---- permissions: the kernel's command filter on block and tape nodes ----------------------
SDB="$(map_field "$W_D1" 4)"
# Scanned under the other device folder, the disk is named there too.
SD_ONLY_D1="/tmp/sd-only/$SDB"
mkdir -p /tmp/sd-only
chown tester /tmp/sd-only
# The user's own home, where quillon-cli keeps the history of the blocks its writes replace.
chown tester /home/tester
# The disk's own node, without any generic node beside it: quillon-cli must use /dev/sdX then.
mknod /tmp/sd-only/"$SDB" b "$(cut -d: -f1 /sys/block/"$SDB"/dev)" "$(cut -d: -f2 /sys/block/"$SDB"/dev)"
chown tester /tmp/sd-only/"$SDB" /dev/"$SDB" "$SG_D1"
read_config "$SG_D1" "$WORK/config.bin"
chmod 644 "$WORK/config.bin"
cp "$WORK/config.bin" /tmp/config.bin
chmod 755 "$WORK"

check_kernel_filter() {
    write_cdb="3B 05 00 00 FF 00 00 02 00 00"
    run_as_tester "$STEP" sg_raw -t 5 -r 64 "/dev/$SDB" 3C 01 00 00 00 00 00 00 40 00
    [ "$rc" = 0 ] || fail "READ BUFFER through /dev/$SDB was refused; it is on the kernel's safe list"
    run_as_tester "$STEP" sg_raw -t 5 -s 512 -i /tmp/config.bin "/dev/$SDB" $write_cdb
    [ "$rc" != 0 ] || fail "WRITE BUFFER through /dev/$SDB passed without CAP_SYS_RAWIO"
    grep -qi 'not permitted' "$WORK/err" || fail "sg_raw did not say the kernel refused it"
    run_as_tester "$STEP" sg_raw -t 5 -s 512 -i /tmp/config.bin "$SG_D1" $write_cdb
    [ "$rc" = 0 ] || fail "WRITE BUFFER through $SG_D1 (opened read-write) was refused"
}
check "without CAP_SYS_RAWIO the kernel refuses WRITE BUFFER on /dev/sdX and passes it on the sg node" \
    check_kernel_filter

check_cli_filter() {
    run_as_tester "$STEP" quillon-cli --dev-root=/tmp/sd-only -v list
    [ "$rc" = 0 ] || fail "list through /tmp/sd-only/$SDB exited with $rc"
    grep -qF "$SD_ONLY_D1 (/tmp/sd-only/$SDB)" "$WORK/out" || fail "list does not show the disk node in use"
    run_as_tester "$STEP" quillon-cli --dev-root=/tmp/sd-only -v set 0 wait-time=11
    [ "$rc" = 1 ] || fail "set through /dev/$SDB exited with $rc, not 1"
    grep -q 'Error writing configuration to device!' "$WORK/out" "$WORK/err" || fail "no failure message"
    grep -qF "open $SD_ONLY_D1 (/tmp/sd-only/$SDB)" "$WORK/err" || fail "the trace does not name the node"
    grep -qF "$SD_ONLY_D1: 3B 05 00 00 FF 00 00 02 00 00 out 512 bytes -> failed (SG_IO: Operation not permitted)" \
        "$WORK/err" || fail "the trace does not say the kernel refused WRITE BUFFER"
    read_config "$SG_D1" "$WORK/now.bin"
    [ "$(hex "$WORK/now.bin")" = "$(hex /tmp/config.bin)" ] || fail "the refused write changed the block"

    if [ -f "$WORK/image.upd" ]; then
        # Even without -v a refused download says what the kernel answered. (The bridge already
        # runs this image's version, so --yes needs --allow-reinstall to send it.)
        run_as_tester "$STEP" quillon-cli --dev-root=/tmp/sd-only firmware 0 "$WORK/image.upd" --yes --allow-reinstall
        [ "$rc" = 1 ] || fail "firmware through /dev/$SDB exited with $rc, not 1"
        grep -q 'Operation not permitted' "$WORK/err" || fail "firmware does not say the kernel refused it"
    fi

    run_as_tester "$STEP" quillon-cli set 0 wait-time=11
    [ "$rc" = 0 ] || fail "set through the sg node exited with $rc"
    read_config "$SG_D1" "$WORK/now.bin"
    wait_byte 0B || fail "byte 55 is $(hex "$WORK/now.bin" 55 1) after set wait-time=11"
}
if has_cli_command set; then
    check "as that user quillon-cli cannot write through /dev/sdX and says why; through the sg node it can" \
        check_cli_filter
else
    skip "quillon-cli writes through the sg node only" "quillon-cli has no set command"
fi

# ---- two writers at once -------------------------------------------------------------------
# Two scripts change one bridge at the same moment: the bridge's lock and the compare before each
# write keep both changes (the second makes its change again on what the first wrote).
check_concurrent_writes() {
    for round in 1 2 3; do
        wait=$((20 + round))
        timeout "$STEP" quillon-cli set 0 wait-time=$wait >"$WORK/set.out" 2>&1 &
        setter=$!
        timeout "$STEP" quillon-cli raid 0 --type span --drives 2 --order c0-master,c1-master \
            >"$WORK/raid.out" 2>&1 &
        raider=$!
        wait "$setter"
        rs=$?
        wait "$raider"
        rr=$?
        cat "$WORK/set.out" "$WORK/raid.out"
        [ "$rs" = 0 ] || fail "round $round: set exited with $rs"
        [ "$rr" = 0 ] || fail "round $round: raid exited with $rr"
        read_config "$SG_D1" "$WORK/now.bin" || fail "sg_raw could not read the block"
        [ "$(od -An -tu1 -j55 -N1 "$WORK/now.bin" | tr -d ' ')" = "$wait" ] ||
            fail "round $round: the wait time $wait was lost"
        run "$STEP" quillon-cli show 0 --json
        [ "$(json_value "$WORK/out" RaidType)" = 40 ] || fail "round $round: the RAID type was lost"
        run "$STEP" quillon-cli raid 0 --type none
        [ "$rc" = 0 ] || fail "round $round: raid --type none exited with $rc"
    done
}
if has_cli_command raid; then
    check "two quillon-cli writes to one bridge at once both land" check_concurrent_writes
else
    skip "two quillon-cli writes to one bridge at once both land" "quillon-cli has no raid command"
fi

# ---- the udev probe, and what the seat user can do with the nodes it grants ----------------
check_probe() {
    for sg in "$SG_D1" "$SG_C0" "$SG_C1" "$SG_T0"; do
        run "$STEP" quillon-udev-probe "$sg"
        [ "$rc" = 0 ] || fail "the probe of $sg exited with $rc"
        grep -qx 'QUILLON_BRIDGE=1' "$WORK/out" || fail "the probe does not name $sg a bridge"
    done
    run "$STEP" quillon-udev-probe "$SG_D1"
    grep -qx 'QUILLON_CHIP=MERA-6220' "$WORK/out" || fail "the probe does not name the chip of $SG_D1"
    run "$STEP" quillon-udev-probe "$SDEBUG_SG"
    [ "$rc" = 0 ] || fail "the probe of the scsi_debug disk exited with $rc"
    [ ! -s "$WORK/out" ] || fail "the probe names the scsi_debug disk a bridge"
    run "$STEP" quillon-udev-probe "$D0"
    [ "$rc" = 2 ] || fail "the probe took the disk's own node $D0 (exit $rc, not 2)"
}

# What the udev rule gives the user at the seat: read-write on the generic nodes the probe names
# a bridge, nothing on any other node. With that, and no other right, the user lists the bridges,
# writes a configuration and downloads firmware.
check_seat_user() {
    for node in /dev/sd* /dev/sr* /dev/st* /dev/nst* /dev/sg*; do
        [ -e "$node" ] || continue
        chown root "$node"
        chmod 600 "$node"
    done
    granted=""
    for sg in /dev/sg*; do
        if quillon-udev-probe "$sg" | grep -qx 'QUILLON_BRIDGE=1'; then
            chown tester "$sg"
            granted="$granted $sg"
        fi
    done
    report "#   granted to the user:$granted"
    [ "$(echo $granted | wc -w)" = 4 ] || fail "the probe granted$granted, not the four bridge nodes"
    case " $granted " in *" $SDEBUG_SG "*) fail "the scsi_debug disk was granted" ;; esac

    run_as_tester "$STEP" quillon-cli list --json
    [ "$rc" = 0 ] || fail "list as the user exited with $rc"
    for p in "$D1" "$C1" "$T0"; do
        json_rows "$WORK/out" | grep -qF "$(json_path "$p")|" || fail "list as the user does not show $p"
    done

    run_as_tester "$STEP" quillon-cli config save 0 /home/tester/bridge.txt
    [ "$rc" = 0 ] || fail "config save as the user exited with $rc"
    sed -i 's/^\(StartWaitTime *= *\).*/\121/' /home/tester/bridge.txt
    run_as_tester "$STEP" quillon-cli config load 0 /home/tester/bridge.txt
    [ "$rc" = 0 ] || fail "config load as the user exited with $rc"
    read_config "$SG_D1" "$WORK/now.bin" || fail "sg_raw could not read the block back"
    wait_byte 15 || fail "byte 55 is $(hex "$WORK/now.bin" 55 1) after the user's config load, not 15h"

    make_image /home/tester/image.upd 50000
    printf '\010' | dd of=/home/tester/image.upd bs=1 seek=121 conv=notrunc 2>/dev/null # version 2.08
    chown tester /home/tester/image.upd
    run_as_tester 60 quillon-cli firmware 0 /home/tester/image.upd --yes
    [ "$rc" = 0 ] || fail "firmware as the user exited with $rc"
    cmp /home/tester/image.upd "$(image_of desk-drive)" || fail "the bridge holds another image"
}
if [ -x "$(command -v quillon-udev-probe)" ]; then
    check "the udev probe names the four bridge nodes and not the scsi_debug disk" check_probe
    if has_cli_command config && has_cli_command firmware; then
        check "a user with only the nodes the probe grants lists, writes a configuration and downloads firmware" \
            check_seat_user
    else
        skip "a user with only the granted nodes does the whole job" "quillon-cli has no config or firmware command"
    fi
else
    skip "the udev probe names the bridge nodes" "quillon-udev-probe is not built"
fi

# ---- a handler that stops answering ---------------------------------------------------------
check_stalled() {
    control "stall dvd-writer" "stalled dvd-writer" || fail "the handler did not stall"
    start=$(date +%s)
    run "$HANG" quillon-cli -v list --json
    elapsed=$(($(date +%s) - start))
    report "#   list with a stalled bridge took ${elapsed}s"
    timed_out && fail "list hung: not finished within $HANG s"
    [ "$rc" = 0 ] || fail "list exited with $rc"
    grep -qF "$C1: 12 00 00 00 24 00 in 36 bytes -> failed (timed out)" "$WORK/err" ||
        fail "the trace does not report the INQUIRY to $C1 timing out"
    got=$(json_rows "$WORK/out" | cut -d'|' -f1 | tr '\n' ' ')
    [ "$got" = "$(json_path "$D1") $(json_path "$T0") " ] || fail "listed: $got"

    # The kernel aborts a timed-out command, and the abort waits for the handler's own command
    # time-out (5 s, well after the 2 s here) before the command ends as timed out.
    run "$HANG" sg_raw -t 2 -r 64 "$SG_C1" 3C 01 00 00 00 00 00 00 40 00
    timed_out && fail "sg_raw hung: not finished within $HANG s"
    [ "$rc" != 0 ] || fail "READ BUFFER to a stalled bridge succeeded"
    grep -q 'DID_TIME_OUT' "$WORK/out" "$WORK/err" || fail "sg_raw did not report a time-out"
}
check "a bridge whose handler stops answering times out, is left out, and nothing hangs" check_stalled

check_resumed() {
    control "resume dvd-writer" "resumed dvd-writer" || fail "the handler did not resume"
    run "$STEP" quillon-cli list --json
    [ "$rc" = 0 ] || fail "list exited with $rc"
    [ "$(json_rows "$WORK/out" | wc -l)" = 3 ] || fail "not all three bridges are back"
}
check "once it answers again the bridge is listed again" check_resumed

# ---- tear-down ---------------------------------------------------------------------------------
# A process that ended, even if nobody has collected its status yet.
gone() { [ ! -e "/proc/$1" ] || grep -q '^State:.*Z' "/proc/$1/status"; }
check_teardown() {
    send stop || fail "the handler does not read its control FIFO"
    wait_for 30 gone "$HANDLER" || fail "quillon-tcmu did not exit within 30 s of stop"
    grep -qx stopped "$HLOG" || fail "quillon-tcmu did not say it stopped"
    [ "$(ls /sys/class/scsi_generic)" = "$(basename "$SDEBUG_SG")" ] ||
        fail "generic nodes left: $(ls /sys/class/scsi_generic | tr '\n' ' ')"
    ! ls /sys/kernel/config/target/core | grep -q '^user_' || fail "backstores left in configfs"
}
check "on stop quillon-tcmu removes its LUNs and backstores and exits" check_teardown
gone "$HANDLER" || kill "$HANDLER"

[ -z "$cli_ran" ] || report "# quillon-cli commands run: list$cli_ran"
[ -z "$cli_missing" ] || report "# quillon-cli commands not available:$cli_missing"
report "$passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
