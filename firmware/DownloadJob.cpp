#include "firmware/DownloadJob.h"

namespace quillon {

int FirmwareDownloadWorker(DownloadJob& job) {
    job.Device->WriteFirmware(job.Image, job.Length, job.Done, job.Result, &job.Diagnostics);
    return 0;
}

}  // namespace quillon
