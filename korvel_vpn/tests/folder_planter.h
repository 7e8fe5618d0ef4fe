#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace korvel::vpn::testing {

// While it lives, writes `file` at `relativePath` inside every folder made directly in one of the
// watched folders, the moment it appears, readable by everyone: what any program of a user can do
// to a folder of that user's that another program is about to use.
class FolderPlanter final {
public:
    FolderPlanter(const QStringList& watched, const QString& relativePath, QByteArray file)
        : m_inotify(::inotify_init1(IN_CLOEXEC)), m_relativePath(relativePath.toStdString()), m_file(std::move(file))
    {
        if (::pipe2(m_stop, O_CLOEXEC) != 0)
            m_stop[0] = m_stop[1] = -1;
        for (const QString& folder : watched) {
            const int watch = ::inotify_add_watch(m_inotify, folder.toLocal8Bit().constData(), IN_CREATE | IN_ONLYDIR);
            if (watch >= 0)
                m_folders[watch] = folder.toStdString();
        }
        m_thread = std::thread([this] { run(); });
    }
    ~FolderPlanter()
    {
        const char stop = 1;
        static_cast<void>(::write(m_stop[1], &stop, 1));
        m_thread.join();
        ::close(m_inotify);
        ::close(m_stop[0]);
        ::close(m_stop[1]);
    }
    FolderPlanter(const FolderPlanter&) = delete;
    FolderPlanter& operator=(const FolderPlanter&) = delete;

    // Whether every watched folder is watched.
    [[nodiscard]] bool watching(qsizetype folders) const { return m_folders.size() == std::size_t(folders); }

    // Waits until the file stands in `count` folders in all; false if that does not happen within
    // the guard, which only stops a broken test from hanging.
    [[nodiscard]] bool waitForPlanted(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_planted >= count; });
    }

    [[nodiscard]] int planted()
    {
        const std::lock_guard lock(m_mutex);
        return m_planted;
    }

private:
    void run()
    {
        alignas(inotify_event) char buffer[4096];
        pollfd waits[] = {{m_inotify, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        while (::poll(waits, 2, -1) > 0 && !(waits[1].revents & POLLIN)) {
            const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_ISDIR) && m_folders.count(event->wd))
                    plant(std::filesystem::path(m_folders.at(event->wd)) / event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    void plant(const std::filesystem::path& folder)
    {
        namespace fs = std::filesystem;
        constexpr auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec;
        std::error_code ignored;
        const fs::path target = folder / m_relativePath;
        fs::create_directories(target.parent_path(), ignored);
        for (fs::path step = target.parent_path(); step != folder.parent_path(); step = step.parent_path())
            fs::permissions(step, open, ignored);
        std::ofstream(target, std::ios::binary) << m_file.toStdString();
        fs::permissions(target,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                        ignored);
        const std::lock_guard lock(m_mutex);
        ++m_planted;
        m_changed.notify_all();
    }

    int m_inotify;
    int m_stop[2]{-1, -1};
    std::map<int, std::string> m_folders;
    std::string m_relativePath;
    QByteArray m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_planted = 0;
    std::thread m_thread;
};

}  // namespace korvel::vpn::testing
