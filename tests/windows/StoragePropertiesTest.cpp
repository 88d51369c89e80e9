// SPDX-License-Identifier: MIT
// What Windows' storage stack says a device is, through the same seam the driver stands in at:
// the identity a write compares with the scan's, and the bus type --firewire-only scans by.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/windows/WideText.h"
#include "device/ScanList.h"
#include "device/windows/StorageProperties.h"
#include "device/windows/WindowsScsiTransport.h"

namespace quillon {
namespace {

// A unit as the storage stack describes it; a path without one does not open.
struct Unit {
    DWORD type;
    DWORD number;
    STORAGE_BUS_TYPE bus;
    std::string serial;
};

// Each handle is the 1-based position of its path in handles, and each query looks the unit up by
// that path again. A test can therefore change units after Open, and the same handle answers for
// the new unit.
class FakeStorage final : public Win32DeviceIo {
  public:
    HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                       HANDLE) override {
        const std::string path = Utf8FromWide(name);
        opened.push_back({path, access});
        // The attempt is already in opened by now, so opened counts failed opens too, while
        // handles holds only those that succeeded.
        if (!units.count(path)) return INVALID_HANDLE_VALUE;
        handles.push_back(path);
        // The size after push_back is the index plus one: the first open gives 1, never a null
        // handle, and DeviceIoControl takes the one off again.
        return reinterpret_cast<HANDLE>(handles.size());
    }
    BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD, LPVOID out, DWORD outSize,
                         LPDWORD returned, LPOVERLAPPED) override {
        // at() throws on a handle that was not given out. Closing removes no entry, so only the
        // closed count shows that handles are released.
        const Unit& u = units.at(handles.at(reinterpret_cast<std::size_t>(device) - 1));
        if (code == IOCTL_STORAGE_GET_DEVICE_NUMBER) {
            if (!answersNumber) return FALSE;
            STORAGE_DEVICE_NUMBER n{u.type, u.number, 0};
            std::memcpy(out, &n, sizeof n);
            *returned = sizeof n;
            return TRUE;
        }
        if (code == IOCTL_STORAGE_QUERY_PROPERTY) {
            const auto* q = static_cast<const STORAGE_PROPERTY_QUERY*>(in);
            if (!answersDescriptor || q->PropertyId != StorageDeviceProperty ||
                q->QueryType != PropertyStandardQuery)
                return FALSE;
            // The strings follow the fixed struct and are found by byte offsets from the start of
            // the block. With a 40-byte struct the vendor text sits at 40 and, being 8 characters
            // and a zero, puts the serial at 49.
            std::vector<std::uint8_t> bytes(sizeof(STORAGE_DEVICE_DESCRIPTOR), 0);
            auto text = [&](const std::string& t) -> DWORD {
                const DWORD at = static_cast<DWORD>(bytes.size());
                bytes.insert(bytes.end(), t.begin(), t.end());
                bytes.push_back(0);
                return at;
            };
            const DWORD vendor = text("TEVANO  ");
            // Offset 0 stands for no serial. One that is present is padded with blanks, which the
            // expected identities lack, so the transport has to trim them.
            const DWORD serial = u.serial.empty() ? 0 : text("  " + u.serial + " ");
            STORAGE_DEVICE_DESCRIPTOR d{};
            d.Size = static_cast<DWORD>(bytes.size());
            d.BusType = u.bus;
            d.VendorIdOffset = vendor;
            d.SerialNumberOffset = serial;
            // Copied in last, since Size and the offsets are known only once the strings are in
            // place.
            std::memcpy(bytes.data(), &d, sizeof d);
            *returned = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), outSize));
            std::memcpy(out, bytes.data(), *returned);
            return TRUE;
        }
        // Only the two storage queries are expected here; a SCSI pass-through, say, fails the test
        // instead of going unnoticed.
        ADD_FAILURE() << "a command reached the device: code " << code;
        return FALSE;
    }
    BOOL CloseHandle(HANDLE) override {
        ++closed;
        return TRUE;
    }
    DWORD GetLastError() override { return ERROR_FILE_NOT_FOUND; }

    std::map<std::string, Unit> units;
    bool answersNumber = true;
    bool answersDescriptor = true;
    std::vector<std::pair<std::string, DWORD>> opened;
    std::vector<std::string> handles;
    int closed = 0;
};

const std::string kDisk0 = "\\\\.\\PhysicalDrive0", kDisk2 = "\\\\.\\PhysicalDrive2", kCd1 = "\\\\.\\CdRom1",
                  kTape0 = "\\\\.\\Tape0";

TEST(StorageProperties, IdentityNamesNumberBusAndSerialAsWindowsSaysThem) {
    FakeStorage io;
    io.units[kDisk2] = {FILE_DEVICE_DISK, 2, BusType1394, "00A0B0FF00112233"};
    io.units[kCd1] = {FILE_DEVICE_CD_ROM, 1, BusType1394, ""};
    WindowsScsiTransport transport(io);
    const ScsiHandle disk = transport.Open(kDisk2);
    // 7 is FILE_DEVICE_DISK, 2 the unit's number and 4 BusType1394.
    EXPECT_EQ(transport.HandleIdentity(disk), "device 7:2, bus 4, serial 00A0B0FF00112233");
    const ScsiHandle cd = transport.Open(kCd1);
    EXPECT_EQ(transport.HandleIdentity(cd), "device 2:1, bus 4");

    // Another unit behind the same path (a replug, another device numbered alike) is another identity.
    io.units[kDisk2].serial = "00A0B0FF00445566";
    EXPECT_NE(transport.HandleIdentity(disk), "device 7:2, bus 4, serial 00A0B0FF00112233");

    // Nothing said: no identity, and the unique id alone decides.
    io.answersNumber = io.answersDescriptor = false;
    EXPECT_EQ(transport.HandleIdentity(disk), "");
}

TEST(StorageProperties, FirewireOnlyScansOnlyUnitsOnAnIeee1394Bus) {
    FakeStorage io;
    io.units[kDisk0] = {FILE_DEVICE_DISK, 0, BusTypeSata, "SYSTEM"};
    io.units[kDisk2] = {FILE_DEVICE_DISK, 2, BusType1394, "A"};
    io.units[kCd1] = {FILE_DEVICE_CD_ROM, 1, BusTypeUsb, "B"};
    io.units[kTape0] = {FILE_DEVICE_TAPE, 0, BusType1394, "C"};

    const WindowsScsiTransport all(io);
    EXPECT_EQ(all.ScanPaths().size(), 48u);
    EXPECT_TRUE(io.opened.empty()) << "nothing is opened to list every path";

    const WindowsScsiTransport firewire(io, {true});
    EXPECT_EQ(firewire.ScanPaths(), (std::vector<std::string>{kDisk2, kTape0}));
    ASSERT_EQ(io.opened.size(), 48u);
    for (const auto& [path, access] : io.opened) EXPECT_EQ(access, 0u) << path << ": opened for queries only";
    // Of the 48 opens only those of the 4 units in the map succeed, and the SATA and USB units
    // turned down must be closed as well.
    EXPECT_EQ(io.closed, 4);

    // A unit whose bus Windows does not say is left out too.
    io.answersDescriptor = false;
    EXPECT_TRUE(firewire.ScanPaths().empty());
}

}  // namespace
}  // namespace quillon
