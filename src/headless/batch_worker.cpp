#include "headless/batch_worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"

namespace kelvo {

namespace {

constexpr size_t kReadSize = 65536;

// The next line of the orders; false at their end, on an error or once a
// stop signal has arrived.
bool NextLine(int fd, std::string& pending, std::string& line, const StopSignals& stop) {
  char buffer[kReadSize];
  size_t end;
  while ((end = pending.find('\n')) == std::string::npos) {
    if (stop.count > 0) return false;
    ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    pending.append(buffer, static_cast<size_t>(got));
  }
  line = pending.substr(0, end);
  pending.erase(0, end + 1);
  return stop.count == 0;
}

}  // namespace

int RunBatchWorker(const BatchOptions& options, const std::string& programFolder, const BatchStreams& streams,
                   StopSignals& stop) {
  // The orders move off the standard input, which the decoders and the
  // verifier inherit: they get /dev/null there.
  UniqueFd orders(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3));
  UniqueFd null(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!orders || !null || ::dup2(null.Get(), STDIN_FILENO) < 0) return 2;
  std::string pending, line;
  while (NextLine(orders.Get(), pending, line, stop)) {
    WorkerOrder order;
    if (!ReadOrderLine(line, order)) return 2;
    BatchOptions folder = options;
    folder.paths = order.sheets;
    folder.workFolder = order.workFolder;
    RunHeadlessBatch(folder, programFolder, streams, stop);
    if (!WriteAll(options.rowPipe, std::string(kFolderDone) + "\n")) return 2;
  }
  return 0;
}

}  // namespace kelvo
