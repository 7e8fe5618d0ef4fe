#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// The sizes the screens share, beside the colour sets: spacing steps, corner radii and text sizes
// in pixels. They are the same in both appearance modes. QML reads them as `KorvelSizes.spaceMd`.
class KorvelSizes final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(KorvelSizes)

    Q_PROPERTY(int spaceXxs READ spaceXxs CONSTANT)
    Q_PROPERTY(int spaceXs READ spaceXs CONSTANT)
    Q_PROPERTY(int spaceSm READ spaceSm CONSTANT)
    Q_PROPERTY(int spaceMd READ spaceMd CONSTANT)
    Q_PROPERTY(int inset READ inset CONSTANT)
    Q_PROPERTY(int spaceLg READ spaceLg CONSTANT)
    Q_PROPERTY(int spaceXl READ spaceXl CONSTANT)
    Q_PROPERTY(int spaceXxl READ spaceXxl CONSTANT)

    Q_PROPERTY(int radiusSm READ radiusSm CONSTANT)
    Q_PROPERTY(int radiusMd READ radiusMd CONSTANT)
    Q_PROPERTY(int radiusLg READ radiusLg CONSTANT)
    Q_PROPERTY(int radiusXl READ radiusXl CONSTANT)

    Q_PROPERTY(qreal textMicro READ textMicro CONSTANT)
    Q_PROPERTY(qreal textCaption READ textCaption CONSTANT)
    Q_PROPERTY(qreal textLabel READ textLabel CONSTANT)
    Q_PROPERTY(qreal textMeta READ textMeta CONSTANT)
    Q_PROPERTY(qreal textSmall READ textSmall CONSTANT)
    Q_PROPERTY(qreal textNote READ textNote CONSTANT)
    Q_PROPERTY(qreal textBody READ textBody CONSTANT)
    Q_PROPERTY(qreal textInput READ textInput CONSTANT)
    Q_PROPERTY(qreal textTitle READ textTitle CONSTANT)
    Q_PROPERTY(qreal textHeading READ textHeading CONSTANT)

    Q_PROPERTY(int focusRing READ focusRing CONSTANT)

    Q_PROPERTY(int readingColumn READ readingColumn CONSTANT)
    Q_PROPERTY(int ratioCardWidth READ ratioCardWidth CONSTANT)

public:
    // Spacing: gaps between elements and inner spacing; `inset` is the inner spacing of cards,
    // rows and fields.
    static constexpr int kSpaceXxs = 2;
    static constexpr int kSpaceXs = 4;
    static constexpr int kSpaceSm = 8;
    static constexpr int kSpaceMd = 12;
    static constexpr int kInset = 14;
    static constexpr int kSpaceLg = 16;
    static constexpr int kSpaceXl = 20;
    static constexpr int kSpaceXxl = 24;

    // Corner radii; the design's boxes are square unless a screen rounds them.
    static constexpr int kRadiusSm = 4;
    static constexpr int kRadiusMd = 8;
    static constexpr int kRadiusLg = 12;
    static constexpr int kRadiusXl = 16;

    // Text sizes, smallest first: tab captions, section captions, chips and small monospaced
    // labels, meta lines, secondary lines, notes, body and row titles, field text, bar titles and
    // page headings.
    static constexpr qreal kTextMicro = 8.5;
    static constexpr qreal kTextCaption = 9;
    static constexpr qreal kTextLabel = 10;
    static constexpr qreal kTextMeta = 11;
    static constexpr qreal kTextSmall = 12;
    static constexpr qreal kTextNote = 13;
    static constexpr qreal kTextBody = 14;
    static constexpr qreal kTextInput = 15;
    static constexpr qreal kTextTitle = 16;
    static constexpr qreal kTextHeading = 28;

    // The width of the keyboard focus ring.
    static constexpr int kFocusRing = 2;

    // The widest a page's content grows on a desktop window.
    static constexpr int kReadingColumn = 720;
    // The widest a card of fixed aspect ratio grows, so that its height stays a card's.
    static constexpr int kRatioCardWidth = 420;

    explicit KorvelSizes(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static int spaceXxs() { return kSpaceXxs; }
    [[nodiscard]] static int spaceXs() { return kSpaceXs; }
    [[nodiscard]] static int spaceSm() { return kSpaceSm; }
    [[nodiscard]] static int spaceMd() { return kSpaceMd; }
    [[nodiscard]] static int inset() { return kInset; }
    [[nodiscard]] static int spaceLg() { return kSpaceLg; }
    [[nodiscard]] static int spaceXl() { return kSpaceXl; }
    [[nodiscard]] static int spaceXxl() { return kSpaceXxl; }
    [[nodiscard]] static int radiusSm() { return kRadiusSm; }
    [[nodiscard]] static int radiusMd() { return kRadiusMd; }
    [[nodiscard]] static int radiusLg() { return kRadiusLg; }
    [[nodiscard]] static int radiusXl() { return kRadiusXl; }
    [[nodiscard]] static qreal textMicro() { return kTextMicro; }
    [[nodiscard]] static qreal textCaption() { return kTextCaption; }
    [[nodiscard]] static qreal textLabel() { return kTextLabel; }
    [[nodiscard]] static qreal textMeta() { return kTextMeta; }
    [[nodiscard]] static qreal textSmall() { return kTextSmall; }
    [[nodiscard]] static qreal textNote() { return kTextNote; }
    [[nodiscard]] static qreal textBody() { return kTextBody; }
    [[nodiscard]] static qreal textInput() { return kTextInput; }
    [[nodiscard]] static qreal textTitle() { return kTextTitle; }
    [[nodiscard]] static qreal textHeading() { return kTextHeading; }
    [[nodiscard]] static int focusRing() { return kFocusRing; }
    [[nodiscard]] static int readingColumn() { return kReadingColumn; }
    [[nodiscard]] static int ratioCardWidth() { return kRatioCardWidth; }
};

}  // namespace korvel::ui
