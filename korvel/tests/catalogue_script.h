#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace korvel::testing {

struct CatalogueRun {
    int exitCode = -1;
    QString errors;
};

// Runs the catalogue build step (korvel/gen/catalogue.py) with the given arguments and, as the
// build does, the settings that the build owns.
inline CatalogueRun runCatalogue(const QStringList& arguments)
{
    QStringList settings;
    for (const QString& setting : QStringLiteral(KORVEL_CATALOGUE_SETTINGS).split(QLatin1Char(',')))
        settings << QStringLiteral("--setting") << setting;
    QProcess process;
    process.start(QStringLiteral(KORVEL_PYTHON3),
                  QStringList{QStringLiteral(KORVEL_CATALOGUE_SCRIPT)} + arguments + settings);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

inline QString catalogueTexts()
{
    return QStringLiteral(KORVEL_CATALOGUE_TEXTS);
}

inline QString l10nTestData(const QString& name)
{
    return QStringLiteral(KORVEL_L10N_TEST_DATA "/") + name;
}

// Builds the locale units of the test locale files (data/l10n/units) with the real base texts into
// `dir`, the way the build does; gives the folder of the compiled units.
inline QString buildTestUnits(const QString& dir)
{
    const QString texts = dir + QStringLiteral("/texts");
    QDir().mkpath(texts);
    for (const char* name : {"en.json", "locales.json", "settings.json"})
        QFile::copy(catalogueTexts() + QLatin1Char('/') + QLatin1String(name),
                    texts + QLatin1Char('/') + QLatin1String(name));
    for (const char* name : {"fr-FR.json", "zh-TW.json"})
        QFile::copy(l10nTestData(QStringLiteral("units/") + QLatin1String(name)),
                    texts + QLatin1Char('/') + QLatin1String(name));
    const CatalogueRun run = runCatalogue({QStringLiteral("generate"), QStringLiteral("--texts"), texts,
                                           QStringLiteral("--out"), dir + QStringLiteral("/out")});
    return run.exitCode == 0 ? dir + QStringLiteral("/out/l10n") : QString();
}

}  // namespace korvel::testing
