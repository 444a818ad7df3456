/*
 * Finds misspelt words in text by asking a Hunspell dictionary, and underlines them in a text
 * document. The constructor picks a dictionary by locale name and loads the personal list. The
 * highlighter hands each block of text to misspelt, which cuts it into words with Words and judges
 * them with isCorrect. A word passes if a word set held in memory has it, if Hunspell accepts it,
 * or if the optional m_knownTest callback does. The sets hold case-folded words, so additions and
 * lookups both go through fold. Without a dictionary nothing is reported and no suggestions are
 * made.
 */
#include "platform/SpellCheck.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStringEncoder>
#include <QStringDecoder>
#include <QTextBlock>

#include <hunspell/hunspell.hxx>

#include <algorithm>

namespace {

// Words of this program's trade that general dictionaries lack.
const QSet<QString>& tradeWords()
{
    // Built once, on first use. Entries must be in lower case, because isCorrect looks them up by
    // the folded word.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w : {"ahnentafel", "ahnentafels", "autosomal", "centimorgan", "centimorgans", "cm", "cms",
                              "endogamy", "endogamous", "haplogroup", "haplogroups", "mtdna", "ydna", "kinloom"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

QString fold(const QString& word)
{
    return word.toCaseFolded();
}

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// Combining marks count, so a letter followed by a separate accent does not split its word in two.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// A word's possessive ending ("Smith's"), which the word lists hold without.
QString withoutPossessive(const QString& word)
{
    // "Smith's" has 7 characters: the apostrophe is at index 5, and the first 5 are kept. The size
    // test keeps a bare "'s" whole, so the result is empty only for an empty word.
    if (word.size() > 2 && isApostrophe(word.at(word.size() - 2)) && word.back().toLower() == QLatin1Char('s'))
        return word.left(word.size() - 2);
    return word;
}

// Hunspell needs the affix file and the word list together, so a base path with just one of them
// does not count as a dictionary.
bool hasBoth(const QString& base)
{
    return QFileInfo::exists(base + QStringLiteral(".aff")) && QFileInfo::exists(base + QStringLiteral(".dic"));
}

} // namespace

SpellChecker::SpellChecker(const QString& personalList, const QStringList& dictionaryFolders, const QString& localeName,
                           QObject* parent)
    : QObject(parent), m_personalPath(personalList)
{
    const QString base = FindDictionary(dictionaryFolders, localeName);
    if (!base.isEmpty()) {
        m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(base + QStringLiteral(".aff")).constData(),
                                                QFile::encodeName(base + QStringLiteral(".dic")).constData());
        const QString encoding = QString::fromStdString(m_hunspell->get_dict_encoding()).trimmed();
        // Decides how encode and decode convert: a dictionary that names no encoding is taken as
        // UTF-8, any other name goes to Qt's converters.
        m_utf8 = encoding.isEmpty() || encoding.compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0;
        m_encoding = encoding.toLatin1();
        m_language = QFileInfo(base).fileName();
    }
    readPersonalList();
}

SpellChecker::~SpellChecker() = default;

QStringList SpellChecker::DefaultFolders()
{
    return {QStringLiteral("/usr/share/hunspell")};
}

QString SpellChecker::SystemLocaleName()
{
    return QLocale::system().name();
}

// Returns the path without its extension, or an empty string if not even en_US is found. For
// "de-AT" it tries de_AT, then de, then the first de_* by name, then en_US.
QString SpellChecker::FindDictionary(const QStringList& folders, const QString& localeName)
{
    // "de_DE.UTF-8@euro" and "de-DE" both name the dictionary "de_DE".
    QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    // The "C" and "POSIX" locales name no language, so they go straight to en_US.
    const bool real = !name.isEmpty() && name != QLatin1String("C") && name != QLatin1String("POSIX");

    // Tries one kind of match in all folders before the caller moves on to a weaker one: an exact
    // name in the last folder beats a bare language in the first. Within one kind, the earlier
    // folder wins.
    auto first = [&folders](const std::function<QString(const QDir&)>& pick) -> QString {
        for (const QString& folder : folders) {
            const QString base = pick(QDir(folder));
            if (!base.isEmpty())
                return base;
        }
        return {};
    };
    auto exact = [&first](const QString& n) {
        return first([&n](const QDir& dir) {
            const QString base = dir.filePath(n);
            return hasBoth(base) ? base : QString();
        });
    };
    if (real) {
        if (QString b = exact(name); !b.isEmpty())
            return b;
        if (QString b = exact(language); !b.isEmpty())
            return b;
        // Another country's dictionary of the same language, the first by name.
        const QString sameLanguage = first([&language](const QDir& dir) {
            QStringList affs = dir.entryList({language + QStringLiteral("_*.aff")}, QDir::Files, QDir::Name);
            for (const QString& aff : affs) {
                const QString base = dir.filePath(aff.chopped(4));
                if (hasBoth(base))
                    return base;
            }
            return QString();
        });
        if (!sameLanguage.isEmpty())
            return sameLanguage;
    }
    return exact(QStringLiteral("en_US"));
}

void SpellChecker::setPersonalListPath(const QString& path)
{
    if (path == m_personalPath)
        return;
    m_personalPath = path;
    readPersonalList();
    Q_EMIT wordsChanged();
}

void SpellChecker::readPersonalList()
{
    // Cleared before the file is opened, so a missing or unreadable list leaves no words of the
    // previous one behind.
    m_personal.clear();
    QFile f(m_personalPath);
    if (m_personalPath.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString word = line.trimmed();
        if (!word.isEmpty())
            m_personal.insert(fold(word));
    }
}

// An empty result for a word that is not empty means the dictionary's encoding lacks one of its
// characters. Callers must test for that before asking Hunspell.
std::string SpellChecker::encode(const QString& word) const
{
    if (m_utf8)
        return word.toStdString();
    QStringEncoder encoder(m_encoding.constData());
    if (!encoder.isValid())
        return word.toLatin1().toStdString();
    const QByteArray bytes = encoder.encode(word);
    return encoder.hasError() ? std::string() : bytes.toStdString();
}

QString SpellChecker::decode(const std::string& word) const
{
    if (m_utf8)
        return QString::fromStdString(word);
    QStringDecoder decoder(m_encoding.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
    return decoder.decode(QByteArrayView(word.data(), static_cast<qsizetype>(word.size())));
}

bool SpellChecker::isCorrect(const QString& word) const
{
    if (!m_hunspell || word.isEmpty())
        return true;
    const QString stem = withoutPossessive(word);
    // The sets are asked for the word as written and without its possessive ending, so adding
    // "Smith" also covers "Smith's".
    for (const QString& w : {word, stem}) {
        const QString f = fold(w);
        if (m_personal.contains(f) || m_ignored.contains(f) || m_known.contains(f) || tradeWords().contains(f))
            return true;
    }
    const std::string bytes = encode(word);
    if (bytes.empty()) // a word the dictionary's encoding cannot hold is not its to judge
        return true;
    if (m_hunspell->spell(bytes))
        return true;
    // Asked last, and with the word's own case, unlike the folded sets above.
    return m_knownTest && (m_knownTest(word) || (stem != word && m_knownTest(stem)));
}

QStringList SpellChecker::suggestions(const QString& word) const
{
    QStringList out;
    if (!m_hunspell || word.isEmpty())
        return out;
    const std::string bytes = encode(word);
    if (bytes.empty())
        return out;
    for (const std::string& s : m_hunspell->suggest(bytes)) {
        const QString text = decode(s);
        if (!text.isEmpty() && !out.contains(text))
            out << text;
    }
    return out;
}

// Start and length count UTF-16 units of the given text, so they can be used directly with mid and
// setFormat.
QVector<SpellWord> SpellChecker::Words(const QString& text)
{
    QVector<SpellWord> out;
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // One run of text between blanks: an address in it is no prose.
        int end = i;
        while (end < n && !text.at(end).isSpace())
            ++end;
        const QString chunk = text.mid(i, end - i);
        if (chunk.contains(QStringLiteral("://")) || chunk.contains(QLatin1Char('@')) ||
            chunk.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
            i = end;
            continue;
        }
        while (i < end) {
            const QChar ch = text.at(i);
            if (ch == QLatin1Char('{')) {
                // A letter's placeholder, such as {dna segments}, may hold blanks.
                const int close = static_cast<int>(text.indexOf(QLatin1Char('}'), i));
                // A brace that is never closed skips only the rest of this run, not the rest of
                // the text.
                if (close < 0) {
                    i = end;
                } else {
                    i = close + 1;
                    // The placeholder may end beyond this run. In "{dna segments}, ok" the run
                    // first ends at 4 and the brace closes at 13, so i becomes 14 and end moves to
                    // 15, past the comma.
                    if (i > end)
                        end = i;
                    while (end < n && !text.at(end).isSpace())
                        ++end;
                }
                continue;
            }
            if (!isWordChar(ch)) {
                ++i;
                continue;
            }
            const int start = i;
            bool digit = false;
            while (i < end) {
                const QChar w = text.at(i);
                if (isWordChar(w)) {
                    digit = digit || w.isDigit();
                    // An apostrophe belongs to the word only when a letter follows: "don't" stays
                    // one word, while the closing quote in "'house'" is left out.
                    ++i;
                } else if (isApostrophe(w) && i + 1 < end && text.at(i + 1).isLetter()) {
                    ++i;
                } else {
                    break;
                }
            }
            const QString word = text.mid(start, i - start);
            int letters = 0;
            for (QChar w : word)
                letters += w.isLetter() ? 1 : 0;
            // Runs of capitals such as "DNA" are taken for abbreviations and skipped. A single
            // capital letter is not, hence more than one letter is required.
            const bool capitals = letters > 1 && word == word.toUpper();
            // Words with a digit, such as "R1b" or "1850", are left out too.
            if (!digit && !capitals && letters > 0)
                out.append({start, i - start});
        }
    }
    return out;
}

QVector<SpellWord> SpellChecker::misspelt(const QString& text) const
{
    QVector<SpellWord> out;
    if (!m_hunspell)
        return out;
    // Runs once per text, before the first word is judged, and not at all without a dictionary.
    beforeCheck();
    for (const SpellWord& w : Words(text))
        if (!isCorrect(text.mid(w.start, w.length)))
            out.append(w);
    return out;
}

bool SpellChecker::addToPersonalList(const QString& word)
{
    const QString w = word.trimmed();
    if (w.isEmpty())
        return true;
    // The word counts from here on even if saving fails. False tells the caller that it was not
    // stored in the file.
    m_personal.insert(fold(w));
    Q_EMIT wordsChanged();
    if (m_personalPath.isEmpty())
        return false;
    // Opening a file for appending creates the file but not its folders.
    QDir().mkpath(QFileInfo(m_personalPath).absolutePath());
    QFile f(m_personalPath);
    // A list whose last line lacks its line end gets one first, so the word stays a line of its own.
    bool needsBreak = false;
    if (f.open(QIODevice::ReadOnly)) {
        needsBreak = f.size() > 0 && f.seek(f.size() - 1) && f.read(1) != "\n";
        f.close();
    }
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Written with its own case; folding happens when the list is read.
    const QByteArray line = (needsBreak ? QByteArray("\n") : QByteArray()) + w.toUtf8() + '\n';
    // The write may only fill a buffer, so the flush is needed to notice a failure such as a full
    // disk.
    return f.write(line) == line.size() && f.flush();
}

void SpellChecker::ignore(const QString& word)
{
    const QString w = word.trimmed();
    if (w.isEmpty())
        return;
    // Kept in memory only, and apart from the personal words, so switching to another personal
    // list does not drop it.
    m_ignored.insert(fold(w));
    Q_EMIT wordsChanged();
}

void SpellChecker::setKnownWords(const QSet<QString>& words)
{
    QSet<QString> folded;
    folded.reserve(words.size());
    for (const QString& w : words)
        folded.insert(fold(w));
    // Compared after folding, so a set that differs only in case sends no signal and causes no
    // needless recheck.
    if (folded == m_known)
        return;
    m_known = std::move(folded);
    Q_EMIT wordsChanged();
}

// --- highlighter ---

SpellHighlighter::SpellHighlighter(SpellChecker* checker, QTextDocument* document)
    : QSyntaxHighlighter(static_cast<QObject*>(nullptr)), m_checker(checker)
{
    // The base class starts without a parent, since giving it the document would make the document
    // its owner. The document is attached here, once m_checker is set.
    setDocument(document);
}

QTextCharFormat SpellHighlighter::MisspeltFormat()
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    f.setUnderlineColor(Qt::red);
    return f;
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    if (!m_checker)
        return;
    const QTextCharFormat f = MisspeltFormat();
    // Qt clears the block's earlier highlighting before this call, so only the misspelt words need
    // a format.
    for (const SpellWord& w : m_checker->misspelt(text))
        setFormat(w.start, w.length, f);
}
