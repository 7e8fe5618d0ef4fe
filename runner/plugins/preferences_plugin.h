#pragma once

#include "korvel/engine/channel_messenger.h"

#include <QJsonObject>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace korvel::runner::plugins {

// The preferences document on disk: one JSON object whose values keep their types (text, list
// of texts, boolean, double). Values of other shapes are kept in the file but not offered.
class PreferencesFile final {
public:
    // Loads the file; a file that cannot be read or parsed is moved aside and the store starts empty.
    explicit PreferencesFile(QString path);

    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] QVariantMap typedValues() const;

    // Stores `value` under `key` (an undefined value removes the key) and writes the file
    // atomically; on failure nothing changes and the reason is returned.
    [[nodiscard]] std::optional<QString> put(const QString& key, const QJsonValue& value);

    [[nodiscard]] static QString defaultPath();

private:
    void load();
    // Creates the folder when missing and keeps it private (0700).
    void ensureFolder() const;

    QString m_path;
    QJsonObject m_document;
    // False when a damaged file could not be moved aside: writing would destroy it.
    bool m_writable = true;
};

// Answers "getAll", "setString", "setStringList", "setBool", "setDouble" and "remove" on the
// preferences channel from `file`.
void installPreferences(engine::ChannelMessenger& messenger, std::shared_ptr<PreferencesFile> file);

}  // namespace korvel::runner::plugins
