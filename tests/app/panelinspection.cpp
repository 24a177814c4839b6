#include "panelinspection.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace PanelInspection {
namespace {

QString nameOf(const QWidget* widget)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
}

QList<QWidget*> visibleWidgets(QWidget* window)
{
    QList<QWidget*> shown;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisible() && !widget->isWindow())
            shown.append(widget);
    return shown;
}

bool isRichText(const QLabel* label)
{
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int lineWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

int lineCount(const QString& text)
{
    return text.count(QLatin1Char('\n')) + 1;
}

// A rich-text label's plain text and the colour its markup gives it, if any.
QString plainTextOf(const QLabel* label, QColor* markupColour = nullptr)
{
    if (!isRichText(label))
        return label->text();
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setHtml(label->text());
    if (markupColour) {
        for (auto fragment = document.begin().begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                *markupColour = format.foreground().color();
                break;
            }
        }
    }
    return document.toPlainText();
}

// The part of a label its text may use.
QRect labelTextRect(const QLabel* label)
{
    QRect rect = label->contentsRect();
    const int margin = label->margin();
    rect.adjust(margin, margin, -margin, -margin);
    if (label->indent() > 0)
        rect.adjust(label->indent(), 0, 0, 0);
    return rect;
}

QStyleOptionButton buttonOption(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

// Where a button may put its icon and text.
QRect buttonContents(const QAbstractButton* button)
{
    const QStyleOptionButton option = buttonOption(button);
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    return button->style()->subElementRect(element, &option, button);
}

int buttonContentWidth(const QAbstractButton* button)
{
    const int text = lineWidth(button->fontMetrics(), withoutMnemonics(button->text()));
    return button->icon().isNull() ? text : text + button->iconSize().width() + 4;
}

QStyleOptionGroupBox groupBoxOption(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return option;
}

// Parents whose children move or scroll beyond them on purpose.
bool clipsOnPurpose(const QWidget* parent)
{
    return qobject_cast<const QStackedWidget*>(parent) || qobject_cast<const QAbstractScrollArea*>(parent)
        || (parent->parentWidget() && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()));
}

void checkText(QStringList& faults, const QWidget* widget, const QString& text, int needed, const QRect& room)
{
    if (needed > room.width())
        faults << QStringLiteral("%1: text \"%2\" needs %3 px, has %4")
                      .arg(nameOf(widget), text)
                      .arg(needed)
                      .arg(room.width());
}

double luminance(const QColor& colour)
{
    const auto channel
        = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

QRect textArea(
    const QWidget* widget, const QRect& room, Qt::Alignment alignment, const QSize& textSize, const QWidget* window)
{
    const QRect local = QStyle::alignedRect(widget->layoutDirection(), alignment, textSize, room) & widget->rect();
    return local.translated(widget->mapTo(window, QPoint(0, 0)));
}

} // namespace

QStringList fitFaults(QWidget* window)
{
    QStringList faults;
    if (window->width() > kPanel.width() || window->height() > kPanel.height())
        faults << QStringLiteral("%1 is %2 x %3, larger than the panel")
                      .arg(nameOf(window))
                      .arg(window->width())
                      .arg(window->height());
    for (QWidget* widget : visibleWidgets(window)) {
        QWidget* parent = widget->parentWidget();
        if (!parent->rect().contains(widget->geometry()) && !clipsOnPurpose(parent))
            faults << QStringLiteral("%1 at %2,%3 %4 x %5 is cut off by %6")
                          .arg(nameOf(widget))
                          .arg(widget->x())
                          .arg(widget->y())
                          .arg(widget->width())
                          .arg(widget->height())
                          .arg(nameOf(parent));
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty())
                continue;
            const QString text = plainTextOf(label);
            const QRect room = labelTextRect(label);
            if (label->wordWrap()) {
                for (const QString& word : text.split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    checkText(faults, label, word, label->fontMetrics().horizontalAdvance(word), room);
            } else {
                checkText(faults, label, text, lineWidth(label->fontMetrics(), text), room);
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (!button->text().isEmpty())
                checkText(faults, button, button->text(), buttonContentWidth(button), buttonContents(button));
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            if (box->title().isEmpty())
                continue;
            const QStyleOptionGroupBox option = groupBoxOption(box);
            const QRect title
                = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            const QRect frame
                = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
            checkText(faults, box, box->title(), box->fontMetrics().horizontalAdvance(box->title()), title);
            // Contents start below the frame's top line and the title.
            const int firstFreeRow = qMax(frame.top() + option.lineWidth, title.bottom() + 1);
            for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (child->isVisible() && child->geometry().top() < firstFreeRow)
                    faults << QStringLiteral("%1 runs into the frame or title of %2").arg(nameOf(child), nameOf(box));
        } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
            if (bar->isTextVisible() && !bar->text().isEmpty())
                checkText(faults, bar, bar->text(), bar->fontMetrics().horizontalAdvance(bar->text()),
                    bar->rect().adjusted(2, 2, -2, -2));
        }
    }
    return faults;
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QList<QColor> backgroundsBehind(const QImage& picture, const QRect& area, const QColor& text)
{
    // Colours in bins of 16 levels a channel, so that gradients and
    // antialiased edges do not split one background into many.
    const auto bin = [](QRgb pixel) { return (qRed(pixel) >> 4) << 8 | (qGreen(pixel) >> 4) << 4 | qBlue(pixel) >> 4; };
    const int textBin = bin(text.rgb());
    QMap<int, QList<QRgb>> bins;
    int counted = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (bin(pixel) == textBin)
                continue;
            bins[bin(pixel)].append(pixel);
            ++counted;
        }
    QList<QColor> backgrounds;
    for (const QList<QRgb>& pixels : bins) {
        if (pixels.size() * 5 < counted)
            continue;
        // The bin's typical colour: its middle pixel by brightness.
        QList<QRgb> sorted = pixels;
        std::sort(sorted.begin(), sorted.end(), [](QRgb a, QRgb b) { return qGray(a) < qGray(b); });
        backgrounds.append(QColor(sorted.at(sorted.size() / 2)));
    }
    return backgrounds;
}

QList<DrawnText> drawnTexts(QWidget* window)
{
    QList<DrawnText> texts;
    for (QWidget* widget : visibleWidgets(window)) {
        if (!widget->isEnabled())
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty())
                continue;
            QColor colour = label->palette().color(label->foregroundRole());
            const QString text = plainTextOf(label, &colour);
            const QSize size(lineWidth(label->fontMetrics(), text), label->fontMetrics().height() * lineCount(text));
            texts.append(
                {nameOf(label), text, colour, textArea(label, labelTextRect(label), label->alignment(), size, window)});
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            const QString text = withoutMnemonics(button->text());
            const QSize size(lineWidth(button->fontMetrics(), text), button->fontMetrics().height());
            const Qt::Alignment alignment
                = qobject_cast<QPushButton*>(button) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
            texts.append({nameOf(button), text, button->palette().color(button->foregroundRole()),
                textArea(button, buttonContents(button), alignment, size, window)});
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            if (box->title().isEmpty())
                continue;
            const QStyleOptionGroupBox option = groupBoxOption(box);
            const QRect title
                = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            const QSize size(box->fontMetrics().horizontalAdvance(box->title()), box->fontMetrics().height());
            texts.append({nameOf(box), box->title(), box->palette().color(QPalette::WindowText),
                textArea(box, title, Qt::AlignCenter, size, window)});
        } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
            if (!bar->isTextVisible() || bar->text().isEmpty())
                continue;
            const QSize size(bar->fontMetrics().horizontalAdvance(bar->text()), bar->fontMetrics().height());
            texts.append({nameOf(bar), bar->text(), bar->palette().color(QPalette::Text),
                textArea(bar, bar->rect(), bar->alignment(), size, window)});
        }
    }
    return texts;
}

QStringList contrastFaults(QWidget* window, double minimum)
{
    QStringList faults;
    const QImage picture = window->grab().toImage();
    for (const DrawnText& drawn : drawnTexts(window)) {
        for (const QColor& behind : backgroundsBehind(picture, drawn.area, drawn.colour)) {
            const double ratio = contrastRatio(drawn.colour, behind);
            if (ratio < minimum)
                faults << QStringLiteral("%1: \"%2\" in %3 on %4, contrast %5:1")
                              .arg(drawn.owner, drawn.text, drawn.colour.name(), behind.name())
                              .arg(ratio, 0, 'f', 2);
        }
    }
    return faults;
}

} // namespace PanelInspection
