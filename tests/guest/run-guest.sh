#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Boots a qemu guest in which simulated bridges are real SCSI devices (quillon-tcmu over the
# kernel's target_core_user and tcm_loop), runs the end-to-end checks there and reports them.
#
#   tests/guest/run-guest.sh BUILD_DIR
#
# BUILD_DIR holds quillon-cli and quillon-tcmu (configured with -DQUILLON_GUEST_TESTS=ON); the
# Debian cloud kernel is downloaded into it once and kept. Exit status: 0 every check passed,
# 1 a check failed or the guest did not finish, 77 skipped (qemu, the kernel or a tool missing).
set -uo pipefail

src="$(cd "$(dirname "$0")/../.." && pwd)"
[[ $# -eq 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build="$(cd "$1" && pwd)"
work="$build/guest-run"
kernel_cache="$build/guest-kernel"
guest_timeout="${QUILLON_GUEST_TIMEOUT:-300}"  # seconds for the whole guest, boot to power-off

skip() {
    echo "SKIPPED: the end-to-end checks in a qemu guest did not run: $*"
    exit 77
}

# ---- what the guest is made of -------------------------------------------------------------
[[ "$(uname -m)" == x86_64 ]] || skip "the guest kernel and programs are x86-64; this host is $(uname -m)"
for tool in qemu-system-x86_64 cpio gzip sg_raw sg_inq apt-get dpkg-deb; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh --guest)"
done
busybox=""
for b in /bin/busybox /usr/bin/busybox; do
    # The initramfs has no libraries for busybox itself: it must be the static one.
    if [[ -x "$b" ]] && ! ldd "$b" >/dev/null 2>&1; then busybox="$b"; break; fi
done
[[ -n "$busybox" ]] || skip "no statically linked busybox (Debian package busybox-static)"
cli="$build/cli/quillon-cli"
tcmu="$build/guest/quillon-tcmu"
exit_tool="$build/guest/quillon-guest-exit"
for bin in "$cli" "$tcmu" "$exit_tool"; do
    [[ -x "$bin" ]] || { echo "FAILED: $bin is not built (cmake -DQUILLON_GUEST_TESTS=ON)"; exit 1; }
done

# ---- the kernel: Debian's cloud kernel, downloaded once per build folder -------------------
fetch_kernel() {
    local tmp="$kernel_cache.tmp"
    rm -rf "$tmp" && mkdir -p "$tmp" || return 1
    (
        cd "$tmp" || exit 1
        # The meta package names the versioned kernel package it stands for. Package lists that
        # are missing or stale (a fresh machine) are read again once.
        if ! timeout 120 apt-get download linux-image-cloud-amd64 >/dev/null 2>&1; then
            [[ $(id -u) -eq 0 ]] && timeout 300 apt-get update -qq >/dev/null 2>&1 || exit 1
            timeout 120 apt-get download linux-image-cloud-amd64 >/dev/null 2>&1 || exit 1
        fi
        pkg="$(dpkg-deb -f linux-image-cloud-amd64_*.deb Depends | grep -o 'linux-image-[^ ,(]*' | head -n1)"
        [[ -n "$pkg" ]] || exit 1
        timeout 300 apt-get download "$pkg" >/dev/null 2>&1 || exit 1
        dpkg-deb -x "$pkg"_*.deb root || exit 1
        rm -f ./*.deb
    ) || { rm -rf "$tmp"; return 1; }
    rm -rf "$kernel_cache" && mv "$tmp" "$kernel_cache"
}
if ! compgen -G "$kernel_cache/root/boot/vmlinuz-*" >/dev/null; then
    echo "guest: downloading the Debian cloud kernel into $kernel_cache"
    fetch_kernel || skip "the Debian package linux-image-cloud-amd64 could not be downloaded"
fi
vmlinuz="$(ls "$kernel_cache"/root/boot/vmlinuz-* | head -n1)"
kver="${vmlinuz##*/vmlinuz-}"
moddir="$kernel_cache/root/lib/modules/$kver"

# qemu may be installed and still unable to run (a sandbox without the system calls it needs): a
# paused machine must stay up until the time limit ends it.
accel=(-accel tcg -cpu max)
probe="$(timeout 3 qemu-system-x86_64 "${accel[@]}" -m 64 -nodefaults -display none -monitor none -S 2>&1)"
[[ $? -eq 124 ]] || skip "qemu-system-x86_64 cannot start here: $(echo "$probe" | head -n 2 | tr '\n' ' ')"
# KVM only where it runs a guest: a /dev/kvm that opens is not enough (under nested
# virtualisation a guest can hang in the kernel's first steps, or stop on "KVM internal error",
# until the time limit). The kernel without an initramfs must reach its panic for want of a root
# file system within 5 s (TCG takes 2 s).
if [[ -r /dev/kvm && -w /dev/kvm ]]; then
    kvm_console="$(mktemp)"
    timeout --kill-after=2 5 qemu-system-x86_64 -accel kvm -cpu host -m 256 -nodefaults -no-reboot \
        -display none -kernel "$vmlinuz" -append "console=ttyS0 panic=-1 loglevel=1" \
        -serial "file:$kvm_console" </dev/null >/dev/null 2>&1 || true
    if grep -q 'Kernel panic' "$kvm_console"; then
        accel=(-accel kvm -cpu host)
    else
        echo "guest: /dev/kvm is there but its test guest did not boot within 5 s; the guest runs under TCG"
    fi
    rm -f "$kvm_console"
fi

# ---- the initramfs ---------------------------------------------------------------------------
rm -rf "$work" && mkdir -p "$work"
root="$work/root"
mkdir -p "$root"/{bin,dev,proc,sys,run,tmp,root,etc,usr/local/bin,lib/modules,home/tester}
cp "$busybox" "$root/bin/busybox"
install -m 0755 "$src/tests/guest/init.sh" "$root/init"
# QUILLON_GUEST_CHECKS names another checks script, to try something in the guest by hand.
install -m 0644 "${QUILLON_GUEST_CHECKS:-$src/tests/guest/checks.sh}" "$root/checks.sh"
printf 'root:x:0:0:root:/root:/bin/sh\ntester:x:1000:1000:tester:/home/tester:/bin/sh\n' >"$root/etc/passwd"
printf 'root:x:0:\ntester:x:1000:\n' >"$root/etc/group"

# Programs with the libraries they load.
programs=("$cli" "$tcmu" "$exit_tool" "$(command -v sg_raw)" "$(command -v sg_inq)")
# The udev probe, where this build has it.
[[ -x "$build/probe/quillon-udev-probe" ]] && programs+=("$build/probe/quillon-udev-probe")
for p in "${programs[@]}"; do
    install -m 0755 "$p" "$root/usr/local/bin/"
    # Debug information only makes the image slower to pack and to boot.
    if command -v strip >/dev/null; then strip --strip-debug "$root/usr/local/bin/${p##*/}"; fi
    while read -r lib; do
        [[ -f "$lib" ]] || continue
        mkdir -p "$root$(dirname "$lib")"
        cp -L "$lib" "$root$lib"
    done < <(ldd "$p" | grep -o '/[^ ]*')
done

# Modules: the SCSI drivers, scsi_debug, and the target with its user backstore and loopback
# fabric, each after what it depends on (read from the module's own .modinfo).
declare -A loaded=()
order=()
module_file() { find "$moddir/kernel" -name "$1.ko" -o -name "$1.ko.xz" | head -n1; }
add_module() {
    local name="$1" file deps dep
    [[ -n "${loaded[$name]:-}" ]] && return 0
    loaded[$name]=1
    file="$(module_file "$name")"
    if [[ -z "$file" ]]; then
        grep -q "/$name.ko" "$moddir/modules.builtin" 2>/dev/null && return 0
        echo "FAILED: kernel module $name not found in $moddir"
        exit 1
    fi
    deps="$(tr '\0' '\n' <"$file" | grep -a '^depends=' | head -n1 | cut -d= -f2)"
    for dep in ${deps//,/ }; do add_module "$dep"; done
    if [[ "$file" == *.xz ]]; then
        xz -dc "$file" >"$root/lib/modules/$name.ko"
    else
        cp "$file" "$root/lib/modules/$name.ko"
    fi
    order+=("$name.ko")
}
for m in sg sd_mod sr_mod st scsi_debug configfs target_core_user tcm_loop; do add_module "$m"; done
printf '%s\n' "${order[@]}" >"$root/etc/quillon-modules"

initrd="$work/initramfs.cpio.gz"
(cd "$root" && find . | cpio -o -H newc --owner=0:0 2>/dev/null | gzip -1) >"$initrd"
echo "guest: initramfs $(du -h "$initrd" | cut -f1), kernel $kver"

# ---- the run ---------------------------------------------------------------------------------
console="$work/console.log"
results="$work/results.log"
: >"$console"
: >"$results"
start=$SECONDS
timeout --kill-after=10 "$guest_timeout" qemu-system-x86_64 \
    "${accel[@]}" -m 512 -smp 1 -nodefaults -no-reboot -display none \
    -kernel "$vmlinuz" -initrd "$initrd" \
    -append "console=ttyS0 rdinit=/init panic=-1 loglevel=4" \
    -serial "file:$console" -serial "file:$results" \
    -device isa-debug-exit,iobase=0xf4,iosize=0x04 </dev/null
qemu_status=$?
elapsed=$((SECONDS - start))

# ---- the report ------------------------------------------------------------------------------
cat "$results"
summary="$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$results" | tail -n1)"
echo "guest: qemu ended with status $qemu_status after ${elapsed}s; logs in $work"

failed=0
case "$qemu_status" in
    1) ;;                                     # the checks ended the guest with status 0
    3) failed=1 ;;                            # ... with status 1
    124 | 137) echo "FAILED: the guest did not finish within ${guest_timeout}s"; failed=1 ;;
    *) echo "FAILED: qemu ended unexpectedly"; failed=1 ;;
esac
if [[ -z "$summary" ]]; then
    echo "FAILED: the guest reported no result"
    failed=1
elif [[ ! "$summary" =~ ^[0-9]+\ passed,\ 0\ failed ]]; then
    failed=1
fi
if ((failed)); then
    echo "---- last lines of the guest console ($console)"
    tail -n 150 "$console"
    exit 1
fi
exit 0
