// SPDX-License-Identifier: MIT
#include "guest/tcmu/LoopbackTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace quillon::guest {
namespace {

namespace fs = std::filesystem;

// Builds a local SCSI target by making directories and links and writing attributes under
// configfs, then reads sysfs to learn which device nodes came up. Backstores come first, then the
// target with its nexus, then one link per LUN to a backstore that already exists. Steps note what
// they made in flags and lists, so that removal can undo even a half-finished setup, last made
// first. Failures come back as false or an empty result, with the reason in `error` unless that is
// null.
bool WriteAttribute(const std::string& file, const std::string& value, std::string* error) {
    // configfs takes one value per write; an ofstream would buffer and hide the error.
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) {
        if (error) *error = file + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(value.data(), 1, value.size(), f) == value.size();
    // Saved now, because fclose may change errno before the message is built.
    const int writeErrno = errno;
    // A short value sits in the stdio buffer until here, so a refusal by the kernel usually shows
    // up as a failed close rather than a short fwrite.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        if (error) *error = file + " <- " + value + ": " + std::strerror(ok ? errno : writeErrno);
        return false;
    }
    return true;
}

bool MakeDir(const std::string& dir, std::string* error) {
    // An existing directory counts as success, so one left from an earlier run is taken over and
    // later removed like our own.
    if (::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) return true;
    if (error) *error = "mkdir " + dir + ": " + std::strerror(errno);
    return false;
}

std::string ReadLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The first entry of `dir` whose name matches `pattern`.
std::string FirstEntry(const fs::path& dir, const std::regex& pattern) {
    // With the error code form, a directory that does not exist yet gives an empty loop and so an
    // empty name, which Link treats as not attached yet.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (std::regex_match(name, pattern)) return name;
    }
    return {};
}

}  // namespace

LoopbackTarget::LoopbackTarget(std::string configfsRoot, std::string sysfsRoot, unsigned hbaNumber)
    : configfs_(std::move(configfsRoot)), sysfs_(std::move(sysfsRoot)), hba_(hbaNumber) {
    // A fixed target name per HBA number, so two handlers on different HBAs do not collide.
    char wwn[32];
    // Twelve fixed digits and four from the HBA number make the 16 hex digits of an NAA name: HBA
    // 7 gives naa.5001405000000007.
    std::snprintf(wwn, sizeof wwn, "naa.500140500000%04x", hba_ & 0xFFFF);
    wwn_ = wwn;
}

// The target goes first because its LUN links pin the backstores. Both calls do nothing for parts
// already removed, so calling them by hand beforehand is fine.
LoopbackTarget::~LoopbackTarget() {
    RemoveTarget();
    RemoveBackstores();
}

std::string LoopbackTarget::Core() const {
    return configfs_ + "/target/core/user_" + std::to_string(hba_);
}
std::string LoopbackTarget::Tpg() const {
    return configfs_ + "/target/loopback/" + wwn_ + "/tpgt_1";
}

bool LoopbackTarget::AddBackstore(const std::string& name, const std::string& config,
                                  unsigned commandTimeoutSeconds, std::string* uioNamePrefix,
                                  std::string* error) {
    if (!MakeDir(Core(), error)) return false;
    hbaMade_ = true;
    const std::string dir = Core() + "/" + name;
    if (!MakeDir(dir, error)) return false;
    // Recorded before the attributes are written, so that a backstore whose setup fails below is
    // still removed.
    backstores_.push_back(dir);
    // Widened before multiplying, so the byte count is computed in 64 bits. Each backstore gets
    // this size, whatever kind of LUN it will serve.
    const std::uint64_t size = std::uint64_t{EmulatedLun::kDiskBlocks} * EmulatedLun::kDiskBlockSize;
    if (!WriteAttribute(dir + "/control", "dev_config=" + config, error)) return false;
    if (!WriteAttribute(dir + "/control", "dev_size=" + std::to_string(size), error)) return false;
    if (!WriteAttribute(dir + "/attrib/cmd_time_out", std::to_string(commandTimeoutSeconds), error))
        return false;
    // Enabling comes last: it makes the kernel create the uio device from the configuration and
    // size written above.
    if (!WriteAttribute(dir + "/enable", "1", error)) return false;
    // The closing slash keeps names apart: on HBA 7, "tcm-user/7/d1/" does not match the device of
    // a backstore called d10.
    if (uioNamePrefix) *uioNamePrefix = "tcm-user/" + std::to_string(hba_) + "/" + name + "/";
    return true;
}

bool LoopbackTarget::CreateTarget(std::string* error) {
    const std::string fabric = configfs_ + "/target/loopback";
    if (!MakeDir(fabric, error)) return false;
    if (!MakeDir(fabric + "/" + wwn_, error)) return false;
    // Set before the tpgt_1 directory is made: if that fails, RemoveTarget still takes away the
    // name directory.
    targetMade_ = true;
    if (!MakeDir(Tpg(), error)) return false;
    // The nexus is the initiator side: without it the LUNs answer nothing.
    char initiator[32];
    std::snprintf(initiator, sizeof initiator, "naa.500140500001%04x", hba_ & 0xFFFF);
    if (!WriteAttribute(Tpg() + "/nexus", initiator, error)) return false;
    nexusMade_ = true;
    return true;
}

std::optional<AttachedLun> LoopbackTarget::Link(const std::string& backstore, LunKind kind,
                                                std::chrono::milliseconds wait, std::string* error) {
    // The LUN number is the count of LUN directories made so far, so the order of Link calls fixes
    // the numbering. A LUN whose symlink or attachment fails keeps its number until RemoveTarget.
    const unsigned lun = static_cast<unsigned>(lunDirs_.size());
    const std::string lunDir = Tpg() + "/lun/lun_" + std::to_string(lun);
    if (!MakeDir(lunDir, error)) return std::nullopt;
    lunDirs_.push_back(lunDir);
    const std::string link = lunDir + "/" + backstore;
    // Linking makes tcm_loop add the SCSI device, which sends it INQUIRY and waits for our answer.
    if (::symlink((Core() + "/" + backstore).c_str(), link.c_str()) != 0) {
        if (error) *error = "link " + link + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Recorded before the wait, so a LUN that never attaches is still unlinked on removal.
    links_.push_back(link);

    // tcm_loop says which SCSI host it made: "HOST:0:TPGT".
    const std::string address = ReadLine(Tpg() + "/address");
    AttachedLun attached;
    // With address "3:0:1" and LUN 2 this gives "3:0:1:2", the name of the device's directory in
    // sysfs.
    attached.scsiAddress = address + ":" + std::to_string(lun);
    const fs::path device = fs::path(sysfs_) / "bus" / "scsi" / "devices" / attached.scsiAddress;

    // The upper drivers probe asynchronously: wait for the nodes, so that the next LUN cannot
    // take a lower name than this one.
    const std::regex sg("sg[0-9]+");
    const std::regex block(kind == LunKind::Disk ? "sd[a-z]+" : "sr[0-9]+");
    const std::regex tape("st[0-9]+");
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        attached.generic = FirstEntry(device / "scsi_generic", sg);
        attached.node = kind == LunKind::Tape ? FirstEntry(device / "scsi_tape", tape)
                                              : FirstEntry(device / "block", block);
        if (!attached.generic.empty() && !attached.node.empty()) return attached;
        // Checked after looking, so even a wait of zero looks once.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (error) {
        *error = "LUN " + attached.scsiAddress + " of " + backstore + " did not attach (generic node '" +
                 attached.generic + "', driver node '" + attached.node + "')";
    }
    return std::nullopt;
}

// Goes from the inside out, since configfs refuses to remove a directory that still holds links or
// made subdirectories. Results are ignored and the records cleared, so a step that fails here is
// not tried again.
void LoopbackTarget::RemoveTarget() {
    for (auto it = links_.rbegin(); it != links_.rend(); ++it) ::unlink(it->c_str());
    links_.clear();
    for (auto it = lunDirs_.rbegin(); it != lunDirs_.rend(); ++it) ::rmdir(it->c_str());
    lunDirs_.clear();
    // Writing NULL drops the nexus; it has to go before the tpgt_1 directory can.
    if (nexusMade_) WriteAttribute(Tpg() + "/nexus", "NULL", nullptr);
    nexusMade_ = false;
    if (targetMade_) {
        ::rmdir(Tpg().c_str());
        ::rmdir((configfs_ + "/target/loopback/" + wwn_).c_str());
    }
    targetMade_ = false;
}

void LoopbackTarget::RemoveBackstores() {
    // rmdir is enough although attribute files are still listed, because configfs removes those
    // itself. The HBA directory follows last, as it contains the backstores.
    for (auto it = backstores_.rbegin(); it != backstores_.rend(); ++it) ::rmdir(it->c_str());
    backstores_.clear();
    if (hbaMade_) ::rmdir(Core().c_str());
    hbaMade_ = false;
}

}  // namespace quillon::guest
