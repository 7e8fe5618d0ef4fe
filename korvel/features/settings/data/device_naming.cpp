#include "features/settings/data/device_naming.h"

#include <QHash>
#include <QStringList>

namespace korvel {

namespace {

const QString kSeparator = QStringLiteral(" \u00b7 ");

QString joinNonEmpty(const QStringList& parts, const QString& separator)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty())
            kept.append(part);
    return kept.join(separator);
}

}  // namespace

QString platformLabel(const QString& platform)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("ios"), QStringLiteral("iOS")},         {QStringLiteral("android"), QStringLiteral("Android")},
        {QStringLiteral("macos"), QStringLiteral("macOS")},     {QStringLiteral("ipados"), QStringLiteral("iPadOS")},
        {QStringLiteral("windows"), QStringLiteral("Windows")}, {QStringLiteral("linux"), QStringLiteral("Linux")},
        {QStringLiteral("web"), QStringLiteral("Web")},
    };
    if (platform.isEmpty())
        return {};
    const auto known = labels.constFind(platform.toLower());
    if (known != labels.constEnd())
        return *known;
    return platform.left(1).toUpper() + platform.mid(1);
}

QString modelName(const QString& platform, const QString& model)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("iPhone13,1"), QStringLiteral("iPhone 12 mini")},
        {QStringLiteral("iPhone13,2"), QStringLiteral("iPhone 12")},
        {QStringLiteral("iPhone13,3"), QStringLiteral("iPhone 12 Pro")},
        {QStringLiteral("iPhone13,4"), QStringLiteral("iPhone 12 Pro Max")},
        {QStringLiteral("iPhone14,4"), QStringLiteral("iPhone 13 mini")},
        {QStringLiteral("iPhone14,5"), QStringLiteral("iPhone 13")},
        {QStringLiteral("iPhone14,2"), QStringLiteral("iPhone 13 Pro")},
        {QStringLiteral("iPhone14,3"), QStringLiteral("iPhone 13 Pro Max")},
        {QStringLiteral("iPhone14,6"), QStringLiteral("iPhone SE (3rd gen)")},
        {QStringLiteral("iPhone14,7"), QStringLiteral("iPhone 14")},
        {QStringLiteral("iPhone14,8"), QStringLiteral("iPhone 14 Plus")},
        {QStringLiteral("iPhone15,2"), QStringLiteral("iPhone 14 Pro")},
        {QStringLiteral("iPhone15,3"), QStringLiteral("iPhone 14 Pro Max")},
        {QStringLiteral("iPhone15,4"), QStringLiteral("iPhone 15")},
        {QStringLiteral("iPhone15,5"), QStringLiteral("iPhone 15 Plus")},
        {QStringLiteral("iPhone16,1"), QStringLiteral("iPhone 15 Pro")},
        {QStringLiteral("iPhone16,2"), QStringLiteral("iPhone 15 Pro Max")},
        {QStringLiteral("iPhone17,3"), QStringLiteral("iPhone 16")},
        {QStringLiteral("iPhone17,4"), QStringLiteral("iPhone 16 Plus")},
        {QStringLiteral("iPhone17,1"), QStringLiteral("iPhone 16 Pro")},
        {QStringLiteral("iPhone17,2"), QStringLiteral("iPhone 16 Pro Max")},
        {QStringLiteral("iPhone17,5"), QStringLiteral("iPhone 16e")},
        {QStringLiteral("x86_64"), QStringLiteral("Simulator")},
        {QStringLiteral("arm64"), QStringLiteral("Simulator")},
    };
    static const QStringList applePlatforms{QStringLiteral("ios"), QStringLiteral("ipados"), QStringLiteral("macos")};
    if (!applePlatforms.contains(platform.toLower()))
        return model;
    return names.value(model, model);
}

QString composeDeviceName(const QString& platform, const QString& model)
{
    const QString name = joinNonEmpty({modelName(platform, model), platformLabel(platform)}, kSeparator);
    return name.isEmpty() ? QStringLiteral("Korvel device") : name;
}

QString composeDeviceLabel(const DeviceInput& device)
{
    const QString system = joinNonEmpty({platformLabel(device.platform), device.osVersion}, QStringLiteral(" "));
    const QString label = joinNonEmpty({modelName(device.platform, device.model), system}, kSeparator);
    return label.isEmpty() ? QStringLiteral("This device") : label;
}

}  // namespace korvel
