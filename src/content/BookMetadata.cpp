/*
 * Reads a book's metadata from the children of one element in the namespace bound to "dc". The
 * constructor works out the two dates and the thumbnail size once, while the other lookups go
 * through elements() afresh, with text() joining what it finds.
 */
#include "content/BookMetadata.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/numberedMessage.h"
#include "display/ThumbnailSize.h"
#include "framework/logging/Level.h"
#include "framework/utils/NumberText.h"
#include "runtime/core/Scheduler.h"

#include <QStringList>

BookMetadata::BookMetadata(XmlNode metadata) : _src(std::move(metadata)), _dc(_src.namespaceForPrefix("dc")) {
    const std::vector<XmlNode> dates = elements("date");
    _dateFrom = readDate(dates.size() > 0 ? dates[0] : XmlNode());
    _dateTo = readDate(dates.size() > 1 ? dates[1] : XmlNode());
    // A missing second date reads as now, so a lone date in the future becomes the end and now the
    // start.
    if (_dateFrom > _dateTo) std::swap(_dateFrom, _dateTo);
    _thumbnailH = ThumbnailSize::THUMBNAIL_HEIGHT;
    const int w = width();
    const int h = height();
    // In this order, truncated: 768 x 1024 gives 112.
    const double thumbnailW = h == 0 ? 0 : double(ThumbnailSize::THUMBNAIL_HEIGHT) / h * w;
    // Zero or negative sizes end as 0, since casting a negative double to unsigned is undefined.
    _thumbnailW = thumbnailW > 0 ? static_cast<unsigned>(thumbnailW) : 0;
}

std::vector<XmlNode> BookMetadata::elements(const char* name) const {
    if (!_dc) return {};
    return _src.children(name, *_dc);
}

std::string BookMetadata::text(const char* name) const {
    std::string out;
    // Nothing is put between the texts: two creators "A" and "B" give "AB".
    for (const XmlNode& element : elements(name)) out += element.text();
    return out;
}

std::optional<std::string> BookMetadata::ISBN() const {
    for (const XmlNode& identifier : elements("identifier"))
        if (identifier.attribute("id") == "isbn") return identifier.text();
    return std::nullopt;
}

int BookMetadata::width() const { return textToInt32(text("width")); }

int BookMetadata::height() const { return textToInt32(text("height")); }

QDateTime BookMetadata::readDate(const XmlNode& date) const {
    const QDateTime now = rt::Scheduler::instance().localDateTime();
    if (date.isNull()) return now;
    const std::string value = date.text();
    const QStringList parts = QString::fromStdString(value).split('-');
    bool wellFormed = parts.size() == 3;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; wellFormed && i < 3; ++i) {
        numbers[i] = textToInt32(parts[i].toStdString());
        // Zero marks a part as malformed, so "2012-00-05" stops at its second part; "2012-02-30"
        // passes here and is turned down by the calendar check below.
        wellFormed = numbers[i] != 0;
    }
    const QDate day(numbers[0], numbers[1], numbers[2]);
    if (wellFormed && day.isValid()) return QDateTime(day, QTime(0, 0));
    if (logger)
        logger->log(numberedMessage("10025", Level::WARNING, CodeLocation("BookMetadata", "BookMetadata"),
                                    std::nullopt, {value}));
    return now;
}
