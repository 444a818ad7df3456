#pragma once

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QVector>

#include <functional>
#include <memory>

class Hunspell;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTextEdit;

// A word of a text: where it starts and how many characters it has.
struct SpellWord
{
    int start = 0;
    int length = 0;
    bool operator==(const SpellWord& o) const { return start == o.start && length == o.length; }
};

// The program's spell checker over Hunspell: the dictionary of the system locale (English
// (US) when there is none for it), the user's personal word list, the words ignored in
// this session and the words the database knows. Without any dictionary every word passes
// and nothing is suggested, so a machine without one shows no underline and no error.
class SpellChecker : public QObject
{
    Q_OBJECT

public:
    // Looks for the locale's dictionary in the folders; personalList is the file of the
    // user's own words, read now and appended to by addToPersonalList.
    SpellChecker(const QString& personalList, const QStringList& dictionaryFolders = DefaultFolders(),
                 const QString& localeName = SystemLocaleName(), QObject* parent = nullptr);
    ~SpellChecker() override;

    static QStringList DefaultFolders();
    static QString SystemLocaleName();
    // The dictionary's path without its ".aff"/".dic" ending for the locale ("de_DE",
    // "de_DE.UTF-8", "de"): the exact one, else one of the same language, else "en_US";
    // empty when none of these has both files in any folder.
    static QString FindDictionary(const QStringList& folders, const QString& localeName);

    bool isAvailable() const { return m_hunspell != nullptr; }
    // The dictionary's name ("en_US"), empty without one.
    QString language() const { return m_language; }
    QString personalListPath() const { return m_personalPath; }
    // Reads the word list of another file instead (the data folder changed).
    void setPersonalListPath(const QString& path);

    // True for a word the dictionary, the personal list, the session's ignored words or
    // the known words accept, and for every word when there is no dictionary.
    bool isCorrect(const QString& word) const;
    QStringList suggestions(const QString& word) const;
    // The words of the text that are to be checked, in order: runs of letters with inner
    // apostrophes. Words holding digits, words in capitals (abbreviations such as DNA),
    // placeholders in braces and web or mail addresses are left out.
    static QVector<SpellWord> Words(const QString& text);
    // The words of the text that the checker does not accept.
    QVector<SpellWord> misspelt(const QString& text) const;

    // Adds the word to the personal list and its file; false when the file cannot be
    // written (the word is still accepted for this session).
    bool addToPersonalList(const QString& word);
    // Accepts the word until the program ends.
    void ignore(const QString& word);
    // Words taken from the database (surnames, names, places); compared without regard to case.
    void setKnownWords(const QSet<QString>& words);
    // A further test for known words, asked last (the surname map, which is always current).
    void setKnownWordTest(std::function<bool(const QString&)> test) { m_knownTest = std::move(test); }
    // Runs before a text is checked, so the known words can catch up with the database.
    void setBeforeCheck(std::function<void()> hook) { m_beforeCheck = std::move(hook); }
    void beforeCheck() const
    {
        if (m_beforeCheck)
            m_beforeCheck();
    }

Q_SIGNALS:
    // The accepted words changed: what was underlined may be wrong now.
    void wordsChanged();

private:
    std::string encode(const QString& word) const;
    QString decode(const std::string& word) const;
    void readPersonalList();

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_language;
    bool m_utf8 = true;
    QByteArray m_encoding;
    QString m_personalPath;
    QSet<QString> m_personal; // folded
    QSet<QString> m_ignored;  // folded
    QSet<QString> m_known;    // folded
    std::function<bool(const QString&)> m_knownTest;
    std::function<void()> m_beforeCheck;
};

// Underlines the misspelt words of a document with the platform's wavy red line.
class SpellHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    SpellHighlighter(SpellChecker* checker, QTextDocument* document);
    SpellChecker* checker() const { return m_checker; }
    static QTextCharFormat MisspeltFormat();

protected:
    void highlightBlock(const QString& text) override;

private:
    SpellChecker* m_checker;
};

// Spell checking on the program's text areas and fields.
namespace SpellCheck {

// The program's one checker, over the personal list "KLNDictionary.txt" in the data folder
// and the words of the open database. Made on first use; user-interface thread only.
SpellChecker* Shared();
// The personal list's path in the data folder.
QString PersonalListPath();
// As a database is opened (at the start, or again inside a copy), brings the shared checker's
// words of the database up to date before the pages fill: a heavy database's names take more
// than a second to read, and they are read beside the window, which answers the window system
// meanwhile. Before the checker is made, the first check reads them.
void ReadDatabaseWords();

// Gives the field spell checking with the shared checker (or the given one): the
// underline as the user types and, in its right-click menu, the suggestions for the word
// under the pointer, "Add to Dictionary" and "Ignore". A field whose menu is the page's
// own (Qt::CustomContextMenu) gets the underline only; its page adds AddMenuItems.
// Attach a text area before it is filled: Qt re-checks a filled document later as a
// change of its text.
void Attach(QTextEdit* field, SpellChecker* checker = nullptr);
void Attach(QPlainTextEdit* field, SpellChecker* checker = nullptr);
void Attach(QLineEdit* field, SpellChecker* checker = nullptr);
// True when the field has spell checking.
bool IsAttached(const QWidget* field);
// The highlighter of a text area with spell checking, or none.
SpellHighlighter* HighlighterOf(const QWidget* field);
// The misspelt words the field underlines now.
QVector<SpellWord> Underlined(const QWidget* field);

// Puts the spelling entries for the word at the point (viewport coordinates of a text area,
// widget coordinates of a line field) at the top of the menu, followed by a separator.
// Nothing is added when the field has no spell checking or the word there is not
// misspelt; returns whether entries were added.
bool AddMenuItems(QMenu* menu, QWidget* field, const QPoint& at);
// Carries out a spelling entry chosen from such a menu: a suggestion replaces the word,
// "Add to Dictionary" and "Ignore" accept it. False for any other action.
bool Run(QAction* action);

} // namespace SpellCheck
