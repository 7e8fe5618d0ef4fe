// Stand-in for the program that runs the proxy core, for tests only.
//
// Command line: <core executable> <work folder>. It starts the core through MihomoSidecar over the
// configuration "config.yaml" in the work folder, prints "core <pid>" on one line once the core
// runs (or "failed" and exits 1), and then waits until it is killed.
#include "desktop/mihomo_sidecar.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

QCoro::Task<> startCore(korvel::vpn::MihomoSidecar& sidecar)
{
    try {
        co_await sidecar.start();
    } catch (const std::exception&) {
        std::printf("failed\n");
        std::fflush(stdout);
        QCoreApplication::exit(1);
        co_return;
    }
    QFile pidFile(QCoreApplication::arguments().at(2) + QLatin1Char('/')
                  + QLatin1String(korvel::vpn::MihomoSidecar::kPidFileName));
    pidFile.open(QIODevice::ReadOnly);
    std::printf("core %s\n", pidFile.readAll().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: core_parent_stand_in CORE WORK_FOLDER\n");
        return 2;
    }
    const QString folder = arguments.at(2);
    korvel::vpn::MihomoSidecar sidecar(arguments.at(1), folder, folder + QStringLiteral("/config.yaml"),
                                       korvel::vpn::MihomoSidecar::randomSecret(), nullptr);
    auto starting = startCore(sidecar);
    return QCoreApplication::exec();
}
