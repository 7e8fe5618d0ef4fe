#include "plugins/preferences_plugin.h"

#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"
#include "runner_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace korvel::runner::plugins {
namespace {

std::optional<QVariant> typedValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::Array: {
        QStringList list;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString())
                return std::nullopt;
            list.append(item.toString());
        }
        return list;
    }
    default:
        return std::nullopt;
    }
}

// Routing rules, blocked domains, DNS servers and older share links live in the file: only its
// user may read it, its damaged copies or its folder.
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kPrivateFolder = kPrivateFile | QFile::ExeOwner;

void makePrivate(const QString& path)
{
    QFile::setPermissions(path, QFileInfo(path).isDir() ? kPrivateFolder : kPrivateFile);
}

}  // namespace

PreferencesFile::PreferencesFile(QString path) : m_path(std::move(path))
{
    ensureFolder();
    load();
}

void PreferencesFile::ensureFolder() const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QDir().mkpath(folder))
        makePrivate(folder);
}

QString PreferencesFile::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("preferences.json"));
}

void PreferencesFile::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    makePrivate(m_path);
    QString problem;
    if (file.open(QIODevice::ReadOnly)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            m_document = document.object();
            return;
        }
        problem = error.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object") : error.errorString();
    } else {
        problem = file.errorString();
    }
    const QString aside = m_path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmsszzz"));
    if (QFile::rename(m_path, aside)) {
        makePrivate(aside);
        qCWarning(lcRunner) << "[settings] preferences file unusable (" << problem << "), kept as" << aside
                            << "and starting empty";
    } else {
        m_writable = false;
        qCWarning(lcRunner) << "[settings] preferences file unusable (" << problem
                            << ") and could not be moved aside; preferences will not be saved";
    }
}

QVariantMap PreferencesFile::typedValues() const
{
    QVariantMap values;
    for (auto it = m_document.constBegin(); it != m_document.constEnd(); ++it) {
        if (auto value = typedValue(it.value()))
            values.insert(it.key(), *value);
    }
    return values;
}

std::optional<QString> PreferencesFile::put(const QString& key, const QJsonValue& value)
{
    if (!m_writable)
        return QStringLiteral("the preferences file is damaged and was left untouched");
    QJsonObject next = m_document;
    if (value.isUndefined())
        next.remove(key);
    else
        next.insert(key, value);

    ensureFolder();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.setPermissions(kPrivateFile);
    file.write(QJsonDocument(next).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return file.errorString();
    m_document = std::move(next);
    return std::nullopt;
}

void installPreferences(engine::ChannelMessenger& messenger, std::shared_ptr<PreferencesFile> file)
{
    messenger.setMethodHandler(
        QLatin1String(engine::channels::kPreferences),
        [file](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            if (call.method == QLatin1String("getAll"))
                co_return engine::MethodResult::success(file->typedValues());

            const auto key = stringArgument(call, QStringLiteral("key"));
            if (!key || key->isEmpty())
                co_return invalidArgument(QStringLiteral("a preference needs a key"));
            const QVariant argument = call.arguments.toMap().value(QStringLiteral("value"));
            QJsonValue value;
            if (call.method == QLatin1String("remove")) {
                value = QJsonValue(QJsonValue::Undefined);
            } else if (call.method == QLatin1String("setString")
                       && argument.metaType() == QMetaType::fromType<QString>()) {
                value = argument.toString();
            } else if (call.method == QLatin1String("setStringList")
                       && argument.metaType() == QMetaType::fromType<QStringList>()) {
                value = QJsonArray::fromStringList(argument.toStringList());
            } else if (call.method == QLatin1String("setBool") && argument.metaType() == QMetaType::fromType<bool>()) {
                value = argument.toBool();
            } else if (call.method == QLatin1String("setDouble") && argument.metaType() == QMetaType::fromType<double>()
                       && std::isfinite(argument.toDouble())) {
                value = argument.toDouble();
            } else if (call.method.startsWith(QLatin1String("set"))) {
                co_return invalidArgument(QStringLiteral("%1 got a value of another type").arg(call.method));
            } else {
                co_return engine::MethodResult::notImplemented();
            }
            if (const auto failure = file->put(*key, value))
                co_return engine::MethodResult::error(QStringLiteral("write_failed"), *failure);
            co_return engine::MethodResult::success();
        });
}

void registerPreferences(engine::PluginRegistrar& registrar)
{
    installPreferences(registrar.messenger(), std::make_shared<PreferencesFile>(PreferencesFile::defaultPath()));
}

}  // namespace korvel::runner::plugins
