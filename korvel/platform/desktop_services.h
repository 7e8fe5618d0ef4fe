#pragma once

#include "platform/method_channel.h"

#include <QUrl>

#include <optional>

namespace korvel {

// Opens web pages and mail links outside the app. Throws PlatformException for any other scheme
// ("unsupported_scheme") or when nothing opened the link ("launch_failed").
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual QCoro::Task<> launch(const QUrl& url) = 0;
};

// Shows a folder of this machine in the desktop's file manager. Throws PlatformException when the
// path is not a folder ("invalid_argument") or nothing opened it ("launch_failed").
class FolderOpener {
public:
    virtual ~FolderOpener() = default;
    virtual QCoro::Task<> openFolder(const QString& path) = 0;
};

// Shares a text or link, or files on this machine. On the desktop a text is put on the clipboard
// and the outcome is "copied", which the caller tells the user; files stay where they are and the
// outcome is "offered": the caller's own message about them is where the user takes them further.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual QCoro::Task<QString> share(const QString& text) = 0;
    virtual QCoro::Task<QString> shareFiles(QStringList paths) = 0;
};

// Lets the user choose one file; nothing when the choice is cancelled.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    virtual QCoro::Task<std::optional<QString>> pickFile(const QString& title) = 0;
};

class ChannelUrlLauncher final : public UrlLauncher {
public:
    explicit ChannelUrlLauncher(engine::ChannelMessenger& messenger);
    QCoro::Task<> launch(const QUrl& url) override;

private:
    MethodChannel m_channel;
};

class ChannelFolderOpener final : public FolderOpener {
public:
    explicit ChannelFolderOpener(engine::ChannelMessenger& messenger);
    QCoro::Task<> openFolder(const QString& path) override;

private:
    MethodChannel m_channel;
};

class ChannelShareSheet final : public ShareSheet {
public:
    explicit ChannelShareSheet(engine::ChannelMessenger& messenger);
    QCoro::Task<QString> share(const QString& text) override;
    QCoro::Task<QString> shareFiles(QStringList paths) override;

private:
    MethodChannel m_channel;
};

class ChannelFilePicker final : public FilePicker {
public:
    explicit ChannelFilePicker(engine::ChannelMessenger& messenger);
    QCoro::Task<std::optional<QString>> pickFile(const QString& title) override;

private:
    MethodChannel m_channel;
};

}  // namespace korvel
