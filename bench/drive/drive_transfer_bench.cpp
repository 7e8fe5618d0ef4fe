// The drive's transfer path moving a 200 MB file up and down against a loopback server, set
// against curl doing the same two transfers to the same server.

#include "drive_client.h"
#include "network_http_client.h"

#include "bulk/bulk_server.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// 209,715,200 bytes, a whole multiple of the 1 MiB step that fills the source file, so 200 writes
// end exactly at this size.
constexpr qint64 kSize = 200ll << 20;

// One server and one source file for the whole run.
struct Fixture {
    korvel::testing::BulkServer server{quint64(kSize)};
    // Declared ahead of the two paths, whose initializers call it; members are initialized in the
    // order they are declared.
    QTemporaryDir folder;
    QString source = folder.filePath(QStringLiteral("source.bin"));
    QString target = folder.filePath(QStringLiteral("target.bin"));

    Fixture()
    {
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        for (qint64 offset = 0; offset < kSize; offset += 1 << 20)
            file.write(korvel::testing::bulkPattern(quint64(offset), 1 << 20));
    }
};

// Built on the first call. Both benchmarks call it ahead of their timed loop, so writing the
// source file is never timed.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Skips the six characters of the "VmRSS:" label; stoll then passes over the blanks and stops at
// the unit. Gives -1 if no line has the label.
qint64 residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return -1;
}

// Blocks in a nested event loop until the task ends. An exception is caught inside the coroutine,
// so that quit() is reached either way, and becomes a runtime_error once the loop has returned.
template<typename T>
void run(QCoro::Task<T> task)
{
    QEventLoop loop;
    bool failed = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            static_cast<void>(co_await std::move(task));
        } catch (...) {
            failed = true;
        }
        loop.quit();
    };
    auto running = runner();
    loop.exec();
    if (failed)
        throw std::runtime_error("transfer failed");
}

void BM_DriveTransfer200MB(benchmark::State& state)
{
    Fixture& f = fixture();
    korvel::DriveTransfer transfer(korvel::Clock::system(), {QStringLiteral("http")});
    const korvel::UploadTicket ticket{f.server.url(QStringLiteral("/upload")).toString(), QStringLiteral("POST"),
                                      QStringLiteral("file")};
    const qint64 before = residentKiB();
    for (auto _ : state) {
        auto source = std::make_unique<QFile>(f.source);
        source->open(QIODevice::ReadOnly);
        // The coroutine reaches its captures through the lambda object, a temporary that lives
        // until this whole statement ends. Since run() blocks, it outlives the upload; a task
        // stored first and run later would not have that.
        run([&]() -> QCoro::Task<int> {
            co_await transfer.upload(ticket, std::move(source), QStringLiteral("source.bin"));
            co_return 0;
        }());
        QFile target(f.target);
        target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
        run(transfer.download(f.server.url(QStringLiteral("/download")).toString(), target));
    }
    state.counters["rss_growth_MiB"] = double(residentKiB() - before) / 1024.0;
    // Each iteration moves the file twice: 3 iterations count 6 x 200 MiB = 1200 MiB.
    state.SetBytesProcessed(state.iterations() * 2 * kSize);
}

void BM_DriveTransfer200MB_Floor(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString upload = f.server.url(QStringLiteral("/upload")).toString();
    const QString download = f.server.url(QStringLiteral("/download")).toString();
    for (auto _ : state) {
        // With -f an HTTP error status gives a non-zero exit code, so a refused transfer isn't
        // timed as a good one.
        for (const QStringList& arguments : {QStringList{"-sSf", "-o", "/dev/null", "-H", "Accept: application/json",
                                                         "-F", "file=@" + f.source, upload},
                                             QStringList{"-sSf", "-o", f.target, download}}) {
            if (QProcess::execute(QStringLiteral("curl"), arguments) != 0)
                state.SkipWithError("curl failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * 2 * kSize);
}

}  // namespace

// Wall time, because curl's work is done in a child process that this process's CPU time would
// miss. Keep both registrations alike: the settings become part of the reported name, and the
// ratio is printed only if the names match apart from "_Floor".
BENCHMARK(BM_DriveTransfer200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DriveTransfer200MB_Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
