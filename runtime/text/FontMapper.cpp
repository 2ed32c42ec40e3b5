/*
 * Resolves a requested font name to a family and builds the QFont from it. A fixed table, matched
 * without regard to case, is asked first; a name it lacks goes to a CJK or a Latin sans family
 * according to its characters. fontFor then adds size and style, with the CJK family as second
 * choice.
 */
#include "runtime/text/FontMapper.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cmath>

namespace rt {

namespace {

const char* kSans = "Liberation Sans";
const char* kSerif = "Liberation Serif";

struct Entry {
    const char* family;
    bool bold;
};

// Keys are lower case, spaces kept.
const QHash<QString, Entry>& table() {
    // Built once, at the first lookup, and only read afterwards.
    static const QHash<QString, Entry> t = [] {
        QHash<QString, Entry> h;
        auto add = [&h](std::initializer_list<const char*> names, const char* family, bool bold = false) {
            // Lowered in the same way as the name in map(); a key stored otherwise would never
            // match.
            for (const char* n : names) h.insert(QString::fromUtf8(n).toLower(), Entry{family, bold});
        };
        add({"Arial", "Tahoma", "Verdana"}, kSans);
        add({"Times New Roman", "Georgia"}, kSerif);
        add({"Impact"}, kSans, true);
        add({"SimHei", "Microsoft YaHei", "KaiTi", "FangSong", "STHeiti", "PingFang SC", "Hiragino Sans GB",
             "黑体", "微软雅黑", "楷体", "仿宋"},
            "Noto Sans CJK SC");
        add({"SimSun", "NSimSun", "STSong", "宋体", "新宋体"}, "Noto Serif CJK SC");
        add({"Microsoft JhengHei", "PingFang TC", "微軟正黑體"}, "Noto Sans CJK TC");
        add({"PMingLiU", "MingLiU", "新細明體", "細明體"}, "Noto Serif CJK TC");
        add({"MS Gothic", "MS PGothic", "MS UI Gothic", "Meiryo", "Yu Gothic", "Hiragino Kaku Gothic Pro",
             "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "メイリオ"},
            "Noto Sans CJK JP");
        add({"MS Mincho", "MS PMincho", "Yu Mincho", "ＭＳ 明朝", "ＭＳ Ｐ明朝"}, "Noto Serif CJK JP");
        add({"Malgun Gothic", "Gulim", "Dotum", "맑은 고딕", "굴림", "돋움"}, "Noto Sans CJK KR");
        add({"Batang", "바탕"}, "Noto Serif CJK KR");
        return h;
    }();
    return t;
}

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF)     // radicals, kana, CJK symbols, unified ideographs
           || (c >= 0xAC00 && c <= 0xD7AF)  // Hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)  // compatibility ideographs
           || (c >= 0xFF00 && c <= 0xFFEF)  // full-width forms
           || (c >= 0x20000 && c <= 0x2FFFF);
}

} // namespace

FontMapper::Choice FontMapper::map(const std::string& name) {
    // " Arial " and "ARIAL" both look up "arial".
    const QString key = QString::fromStdString(name).trimmed().toLower();
    auto it = table().constFind(key);
    if (it != table().constEnd()) return {it->family, it->bold};
    // A CJK name we do not know is still a CJK font.
    for (char32_t c : key.toUcs4())
        if (isCjk(c)) return {cjkFallback(), false};
    return {kSans, false};
}

const char* FontMapper::cjkFallback() { return "Noto Sans CJK SC"; }

QFont FontMapper::fontFor(const TextFormat& f) {
    const Choice c = map(f.font.value_or(""));
    QFont font;
    // Order matters: Qt tries the mapped family first and turns to the second for glyphs it lacks.
    font.setFamilies({QString::fromStdString(c.family), QString::fromUtf8(cjkFallback())});
    // Rounded to whole pixels and kept at 1 or more, because Qt rejects a pixel size of 0: 12.5
    // gives 13, 0.3 gives 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size.value_or(12)))));
    // Either source is enough, so a format with bold set to false cannot undo the weight a mapped
    // family needs.
    font.setBold(f.bold.value_or(false) || c.bold);
    font.setItalic(f.italic.value_or(false));
    font.setUnderline(f.underline.value_or(false));
    // Same glyph advances on every screen, so layouts match between tests and devices.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace rt
