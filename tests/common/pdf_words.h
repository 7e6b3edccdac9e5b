// The words of a PDF as a reader sees them: poppler's pdftotext (-bbox) gives each
// word with its box. The tests look at printed pages with them: no two words of a page
// overlap, and no text is printed narrower than its font (squeezed to fit its place).
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pdfwords {

struct Word {
    int page = 0;  // from 1
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QString text;
};

inline bool available() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The words of every page, in the reader's order; empty when pdftotext fails.
inline std::vector<Word> read(const std::string& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QString::fromStdString(pdf), QStringLiteral("-")});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> out;
    int page = 0;
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString t = m.captured(5);
        t.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.push_back(Word{page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                           m.captured(4).toDouble(), t});
    }
    return out;
}

inline std::string describe(const Word& w) {
    return "page " + std::to_string(w.page) + " \"" + w.text.toStdString() + "\" at " +
           std::to_string(int(std::lround(w.x0))) + "," + std::to_string(int(std::lround(w.y0)));
}

// Pairs of words of one page whose boxes overlap by more than `slack` points both ways.
inline std::vector<std::string> overlaps(std::vector<Word> words, double slack = 0.3) {
    std::sort(words.begin(), words.end(),
              [](const Word& a, const Word& b) { return a.page != b.page ? a.page < b.page : a.y0 < b.y0; });
    std::vector<std::string> out;
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size() && words[j].page == words[i].page && words[j].y0 < words[i].y1 - slack;
             ++j) {
            const Word& a = words[i];
            const Word& b = words[j];
            const double dx = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const double dy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            if (dx > slack && dy > slack) out.push_back(describe(a) + " overlaps " + describe(b));
        }
    return out;
}

// Words printed narrower than their font: the print's fixed-pitch font gives every
// character the same advance, a fixed share of the font's height, so a word's width per
// character over its height is the same for every word of every size; a word squeezed
// to fit its place (or two words printed over each other that read as one) falls short.
inline std::vector<std::string> narrowed(const std::vector<Word>& words) {
    std::vector<double> ratios;
    for (const Word& w : words)
        if (w.text.size() >= 3 && w.y1 > w.y0) ratios.push_back((w.x1 - w.x0) / (double(w.text.size()) * (w.y1 - w.y0)));
    if (ratios.empty()) return {};
    std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2), ratios.end());
    const double normal = ratios[ratios.size() / 2];
    std::vector<std::string> out;
    for (const Word& w : words) {
        if (w.text.size() < 2 || w.y1 <= w.y0) continue;
        const double r = (w.x1 - w.x0) / (double(w.text.size()) * (w.y1 - w.y0));
        if (r < normal * 0.97)
            out.push_back(describe(w) + " printed at " + std::to_string(int(std::lround(100 * r / normal))) +
                          " % of its font's width");
    }
    return out;
}

// The printed lines of one page, top to bottom: the words standing on one line (their
// boxes' feet within a point) joined by single blanks from left to right.
inline std::vector<std::string> page_lines(const std::vector<Word>& words, int page) {
    std::vector<const Word*> on;
    for (const Word& w : words)
        if (w.page == page) on.push_back(&w);
    std::sort(on.begin(), on.end(), [](const Word* a, const Word* b) { return a->y1 < b->y1; });
    std::vector<std::vector<const Word*>> lines;
    for (const Word* w : on) {
        if (lines.empty() || w->y1 - lines.back().front()->y1 > 1.0) lines.emplace_back();
        lines.back().push_back(w);
    }
    std::vector<std::string> out;
    for (auto& l : lines) {
        std::sort(l.begin(), l.end(), [](const Word* a, const Word* b) { return a->x0 < b->x0; });
        std::string text;
        for (const Word* w : l) text += (text.empty() ? "" : " ") + w->text.toStdString();
        out.push_back(std::move(text));
    }
    return out;
}

// Everything a PDF's pages find wrong: overlapping words and narrowed ones.
inline std::vector<std::string> findings(const std::string& pdf) {
    const std::vector<Word> words = read(pdf);
    if (words.empty()) return {"no words read from " + pdf};
    std::vector<std::string> out = overlaps(words);
    for (std::string& n : narrowed(words)) out.push_back(std::move(n));
    return out;
}

}  // namespace pdfwords
