#include "features/auth/application/magic_link_session.h"
#include "features/auth/presentation/magic_link_verify_view_model.h"
#include "gen/app_locale_utils.h"
#include "gen/locale_settings.h"
#include "gen/translations_qml.h"
#include "platform/fonts.h"
#include "ui/korvel/korvel_text.h"

#include "auth_backend.h"
#include "catalogue_script.h"

#include "kit/app/memory_secure_store.h"
#include "kit/app/render_item.h"
#include "kit/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Every locale that has a fixture of the texts it must show (data/l10n/quoted/<tag>.json) is
// checked here the way its screens read it: through the QML face of the catalogue after the same
// locale switch the app makes.
namespace korvel::l10n {
namespace {

QJsonObject readJsonObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

std::vector<std::string> fixtureTags()
{
    const QDir dir(testing::l10nTestData(QStringLiteral("quoted")));
    std::vector<std::string> tags;
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        tags.push_back(QFileInfo(name).completeBaseName().toStdString());
    return tags;
}

std::optional<AppLocale> localeOfTag(const QString& tag)
{
    for (const AppLocale locale : AppLocaleUtils::locales()) {
        if (AppLocaleUtils::languageTag(locale) == tag)
            return locale;
    }
    return std::nullopt;
}

// The text as it reads: without the invisible marks that isolate a left-to-right argument (a path,
// an address), which the catalogue adds and its own test checks.
QString shownText(QString text)
{
    return text.remove(QChar(l10n::TextArg::kIsolateStart)).remove(QChar(l10n::TextArg::kIsolateEnd));
}

// What a screen gets for `path` with `args`: a group walk over the QML face, then the key's
// property (a plain text or a list) or its invokable (a text with arguments).
class KeyReader final {
public:
    explicit KeyReader(QObject* root) : m_root(root) {}

    // The text or list, or a description of why the key could not be read.
    [[nodiscard]] QVariant read(const QString& path, const QJsonArray& args, QString& error) const
    {
        QStringList segments = path.split(QLatin1Char('.'));
        const QString name = segments.takeLast();
        QObject* node = m_root;
        for (const QString& segment : segments) {
            node = node->property(segment.toLatin1().constData()).value<QObject*>();
            if (!node) {
                error = QStringLiteral("no group '%1' on the way to '%2'").arg(segment, path);
                return {};
            }
        }
        if (args.isEmpty()) {
            const QVariant value = node->property(name.toLatin1().constData());
            if (!value.isValid())
                error = QStringLiteral("no text '%1'").arg(path);
            return value;
        }
        return invoke(*node, name, args, error);
    }

private:
    static QVariant invoke(QObject& node, const QString& name, const QJsonArray& args, QString& error)
    {
        const QMetaObject* meta = node.metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            const QString methodName = QString::fromLatin1(method.name());
            if ((methodName != name && methodName != name + QLatin1Char('_')) || method.parameterCount() != args.size())
                continue;
            // Each argument converted to the kind the key declares: a whole number or a text.
            QVariantList values;
            for (int p = 0; p < args.size(); ++p) {
                const bool number = method.parameterMetaType(p) == QMetaType::fromType<qint64>();
                if (number != args[p].isDouble()) {
                    const QLatin1String kind(number ? "number" : "text");
                    error = QStringLiteral("argument %1 of '%2' must be a %3").arg(p + 1).arg(name, kind);
                    return {};
                }
                values.append(number ? QVariant::fromValue(qint64(args[p].toDouble())) : QVariant(args[p].toString()));
            }
            const QList<QByteArray> types = method.parameterTypes();
            QList<QGenericArgument> generic;
            for (int p = 0; p < values.size(); ++p)
                generic.append(QGenericArgument(types[p].constData(), values[p].constData()));
            generic.resize(3);
            QString result;
            if (!method.invoke(&node, Qt::DirectConnection, Q_RETURN_ARG(QString, result), generic[0], generic[1],
                               generic[2])) {
                error = QStringLiteral("'%1' could not be called").arg(name);
                return {};
            }
            return result;
        }
        error = QStringLiteral("no text '%1' taking %2 argument(s)").arg(name).arg(args.size());
        return {};
    }

    QObject* m_root;
};

// Every key of a texts file with its value, `{@name}` settings resolved: a text (the `$text` of a
// base entry) or a list. Aliases and groups contribute no value of their own.
void flatten(const QJsonObject& group, const QString& prefix, const QJsonObject& settings, QVariantMap& out)
{
    static const QRegularExpression setting(QStringLiteral("\\{@([A-Za-z][A-Za-z0-9]*)\\}"));
    const auto resolve = [&](QString text) {
        for (auto match = setting.match(text); match.hasMatch(); match = setting.match(text))
            text.replace(match.captured(0), settings.value(match.captured(1)).toVariant().toString());
        return text;
    };
    for (auto it = group.begin(); it != group.end(); ++it) {
        const QString path = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (it->isString()) {
            out.insert(path, resolve(it->toString()));
        } else if (it->isArray()) {
            out.insert(path, it->toVariant().toStringList());
        } else if (it->isObject()) {
            const QJsonObject object = it->toObject();
            if (object.contains(QStringLiteral("$text")))
                out.insert(path, resolve(object.value(QStringLiteral("$text")).toString()));
            else if (!object.contains(QStringLiteral("$sameAs")))
                flatten(object, path, settings, out);
        }
    }
}

QVariantMap textsFile(const QString& name)
{
    // The settings of settings.json and, as the build passes them, those the build owns.
    QJsonObject settings = readJsonObject(testing::catalogueTexts() + QStringLiteral("/settings.json"));
    for (const QString& setting : QStringLiteral(KORVEL_CATALOGUE_SETTINGS).split(QLatin1Char(','))) {
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        settings.insert(setting.left(equals), setting.mid(equals + 1));
    }
    QVariantMap out;
    flatten(readJsonObject(testing::catalogueTexts() + QLatin1Char('/') + name), QString(), settings, out);
    return out;
}

// The characters of `text` that `font`, with the fallbacks Qt picks for it, draws as the
// missing-glyph box. Each line is shaped on its own, as a text item lays it out.
QString missingGlyphs(const QString& text, const QFont& font)
{
    QString missing;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(line, font);
        layout.beginLayout();
        while (layout.createLine().isValid()) {}
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        const bool boxed =
            std::any_of(runs.begin(), runs.end(), [](const QGlyphRun& run) { return run.glyphIndexes().contains(0); });
        if (!boxed)
            continue;
        // Name the characters no font of the line has; the whole line when each has one somewhere.
        const qsizetype before = missing.size();
        for (const QChar c : line) {
            const bool drawn = c.isSpace() || c.category() == QChar::Other_Format
                || std::any_of(runs.begin(), runs.end(),
                               [c](const QGlyphRun& run) { return run.rawFont().supportsCharacter(c); });
            if (!drawn && !missing.contains(c))
                missing.append(c);
        }
        if (missing.size() == before)
            missing.append(line);
    }
    return missing;
}

// The glyphs, each named with the font that draws it, that `font` and its fallbacks give `text`.
QStringList glyphsOf(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {}
    layout.endLayout();
    QStringList glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes())
            glyphs.append(run.rawFont().familyName() + QLatin1Char(':') + QString::number(glyph));
    }
    return glyphs;
}

// The Arabic-script letters of `text` that the font draws after a joining letter exactly as it
// draws them alone: it has no joined forms for them, so the words fall apart into single letters.
QString unjoinedLetters(const QString& text, const QFont& font)
{
    QString unjoined;
    for (const QChar c : text) {
        const bool joins = c.joiningType() == QChar::Joining_Dual || c.joiningType() == QChar::Joining_Right;
        if (c.script() != QChar::Script_Arabic || !joins || unjoined.contains(c))
            continue;
        const QStringList alone = glyphsOf(QString(c), font);
        const QStringList joined = glyphsOf(QChar(0x0640) + QString(c), font);  // after a tatweel
        if (alone.size() == 1 && joined.contains(alone.first()))
            unjoined.append(c);
    }
    return unjoined;
}

// Every plain text and list entry of a QML group object and its sub-groups, by key path.
void collectTexts(const QObject& node, const QString& prefix, QMap<QString, QString>& out)
{
    const QMetaObject* meta = node.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString path = prefix + QString::fromLatin1(property.name());
        const QVariant value = property.read(&node);
        if (value.metaType() == QMetaType::fromType<QString>())
            out.insert(path, value.toString());
        else if (value.metaType() == QMetaType::fromType<QStringList>())
            out.insert(path, value.toStringList().join(QLatin1Char(' ')));
        else if (auto* group = value.value<QObject*>())
            collectTexts(*group, path + QLatin1Char('.'), out);
    }
}

QList<QQuickItem*> visibleTextItems(QQuickItem* item)
{
    QList<QQuickItem*> found;
    if (!item->isVisible())
        return found;
    if (item->inherits("QQuickText"))
        found.append(item);
    for (QQuickItem* child : item->childItems())
        found += visibleTextItems(child);
    return found;
}

class LocaleTextsTest : public ::testing::TestWithParam<std::string>, protected testing::SignInBackend {
protected:
    void SetUp() override
    {
        tag = QString::fromStdString(GetParam());
        const std::optional<AppLocale> found = localeOfTag(tag);
        ASSERT_TRUE(found) << GetParam() << " is no locale of the app";
        locale = *found;
        fixture = readJsonObject(testing::l10nTestData(QStringLiteral("quoted/%1.json").arg(tag)));
        ASSERT_TRUE(fixture.value(QStringLiteral("quoted")).isArray()) << "unreadable fixture";
        ASSERT_EQ(testing::wait(LocaleSettings::instance().setLocale(locale)), locale);
    }

    void TearDown() override { testing::wait(LocaleSettings::instance().setLocale(AppLocale::en)); }

    [[nodiscard]] QObject* qmlTree() const { return l10n::tr().qml(); }

    QString tag;
    AppLocale locale = AppLocale::en;
    QJsonObject fixture;
};

TEST_P(LocaleTextsTest, EveryQuotedTextReadsAsQuoted)
{
    const KeyReader reader(qmlTree());
    const QJsonArray quoted = fixture.value(QStringLiteral("quoted")).toArray();
    EXPECT_FALSE(quoted.isEmpty());
    for (const QJsonValue& entry : quoted) {
        const QJsonObject row = entry.toObject();
        const QString key = row.value(QStringLiteral("key")).toString();
        const QJsonArray args = row.value(QStringLiteral("args")).toArray();
        SCOPED_TRACE(key.toStdString() + " " + QJsonDocument(args).toJson(QJsonDocument::Compact).toStdString());
        QString error;
        const QVariant got = reader.read(key, args, error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        if (row.contains(QStringLiteral("items")))
            EXPECT_EQ(got.toStringList(), row.value(QStringLiteral("items")).toVariant().toStringList());
        else
            EXPECT_EQ(shownText(got.toString()), row.value(QStringLiteral("text")).toString());
    }
}

TEST_P(LocaleTextsTest, NoKeyOfTheLocaleFileIsStillTheBaseText)
{
    const QVariantMap base = textsFile(QStringLiteral("en.json"));
    const QVariantMap own = textsFile(tag + QStringLiteral(".json"));
    ASSERT_FALSE(own.isEmpty()) << "the locale has no texts file";
    QStringList kept;
    for (const QJsonValue& key : fixture.value(QStringLiteral("keptBase")).toArray())
        kept.append(key.toString());
    for (auto it = own.begin(); it != own.end(); ++it) {
        const bool same = base.value(it.key()) == it.value();
        EXPECT_EQ(same, kept.contains(it.key())) << it.key().toStdString()
                                                 << (same ? " is still the base text and not listed as kept"
                                                          : " is listed as kept but differs from the base text");
    }
}

TEST_P(LocaleTextsTest, EveryTextOfTheLocaleDrawsWithRealJoinedGlyphs)
{
    loadBundledFonts();
    QMap<QString, QString> texts;
    collectTexts(*qmlTree(), QString(), texts);
    ASSERT_GT(texts.size(), 500);
    const ui::KorvelText styles;
    for (const QFont& font : {styles.sansFont(14), styles.monoFont(11)}) {
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            const std::string where =
                font.family().toStdString() + " " + it.key().toStdString() + ": " + it.value().toStdString();
            EXPECT_EQ(missingGlyphs(it.value(), font).toStdString(), "") << where;
            EXPECT_EQ(unjoinedLetters(it.value(), font).toStdString(), "") << where;
        }
    }
}

// The sign-in link page after a failed link, drawn in the locale into the gallery: its texts are
// the locale's, laid out right to left where the locale is, and every glyph is a real, joined one.
TEST_P(LocaleTextsTest, TheSignInLinkPageDrawsInTheLocale)
{
    loadBundledFonts();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Korvel
        Item {
            required property MagicLinkVerifyViewModel viewModel
            readonly property bool mirrored: LayoutMirroring.enabled
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            MagicLinkVerifyPage { anchors.fill: parent; viewModel: parent.viewModel }
        })",
                      QUrl(QStringLiteral("qrc:/locale_texts_test/Page.qml")));
    testing::MemorySecureStore keychain;
    MagicLinkSession session{keychain, &client, {}, clock};
    MagicLinkVerifyViewModel viewModel(QString(), session, client, [](const QString&) {});
    std::unique_ptr<QObject> created(
        component.createWithInitialProperties({{"viewModel", QVariant::fromValue(&viewModel)}}));
    ASSERT_TRUE(created) << component.errorString().toStdString();
    auto* page = qobject_cast<QQuickItem*>(created.get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->property("mirrored").toBool(), AppLocaleUtils::isRightToLeft(locale));

    const QImage frame = testing::renderItem(*page, QSize(360, 640));
    ASSERT_FALSE(frame.isNull());
    const QString path = testing::galleryPath(QStringLiteral("locales/%1.png").arg(tag));
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(frame.save(path));

    const auto& verify = l10n::tr().auth.verify;
    const QStringList expected{verify.failedTitle(), verify.failedBody(), verify.backToSignIn()};
    const Translations base(AppLocale::en, TextTable::base());
    QStringList shown;
    for (QQuickItem* item : visibleTextItems(page)) {
        const QString text = item->property("text").toString();
        shown.append(text);
        const QFont font = item->property("font").value<QFont>();
        EXPECT_EQ(missingGlyphs(text, font).toStdString(), "") << text.toStdString();
        EXPECT_EQ(unjoinedLetters(text, font).toStdString(), "") << text.toStdString();
    }
    EXPECT_EQ(shown, expected);
    EXPECT_NE(verify.failedTitle(), base.auth.verify.failedTitle()) << "the page still speaks the base language";
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTextsTest, ::testing::ValuesIn(fixtureTags()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace korvel::l10n
