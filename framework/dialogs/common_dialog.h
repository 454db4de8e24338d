#pragma once

#include <functional>

#include <QFont>
#include <QObject>
#include <QString>

class QWidget;

namespace rotafor::services {

// A file-open, file-save or font dialog that keeps its settings and results as
// properties between openings. Its creator gives it an objectName (`通用对话框1`).
class CommonDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(int kind READ kind WRITE setKind)
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString initialDirectory READ initialDirectory WRITE setInitialDirectory)
    Q_PROPERTY(QString defaultExtension READ defaultExtension WRITE setDefaultExtension)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(bool bold READ bold WRITE setBold)
    Q_PROPERTY(bool italic READ italic WRITE setItalic)
    Q_PROPERTY(bool underline READ underline WRITE setUnderline)
    Q_PROPERTY(bool strikeout READ strikeout WRITE setStrikeout)
    Q_PROPERTY(int colour READ colour WRITE setColour)

public:
    static constexpr int kOpenFile = 0;
    static constexpr int kSaveFile = 1;
    static constexpr int kFont = 2;

    explicit CommonDialog(QObject* parent = nullptr);

    // Shows the dialog of the current kind, modal to `parent` (or to the application).
    // Confirming stores the choice in the properties and returns true; cancelling
    // returns false and leaves every property as it was.
    //
    // Files: the filter is description|pattern pairs ("图形文件(*.jpg)|*.jpg"), the
    // initial one being filterIndex (0 = first pair); title, initial directory, default
    // extension and file name (the initial selection) are used; on confirm fileName
    // receives the chosen full path and filterIndex the filter shown at the time.
    //
    // Font: the font dialog starts from the font properties; confirming it opens a
    // colour dialog at `colour`, since Qt's font dialog has no colour choice. The font
    // dialog's confirmation is the result: cancelling the colour dialog only keeps the
    // old colour.
    bool open(QWidget* parent = nullptr);

    // The font the font properties describe; without a font name the application's
    // face, without a size (0) the application's size.
    QFont font() const;

    int kind() const { return m_values.kind; }
    void setKind(int kind) { m_values.kind = kind; }
    // As set; "||" is appended only where it is used.
    QString filter() const { return m_values.filter; }
    void setFilter(const QString& filter) { m_values.filter = filter; }
    int filterIndex() const { return m_values.filterIndex; }
    void setFilterIndex(int index) { m_values.filterIndex = index; }
    QString title() const { return m_values.title; }
    void setTitle(const QString& title) { m_values.title = title; }
    QString initialDirectory() const { return m_values.initialDirectory; }
    void setInitialDirectory(const QString& directory) { m_values.initialDirectory = directory; }
    QString defaultExtension() const { return m_values.defaultExtension; }
    void setDefaultExtension(const QString& extension) { m_values.defaultExtension = extension; }
    QString fileName() const { return m_values.fileName; }
    void setFileName(const QString& fileName) { m_values.fileName = fileName; }

    QString fontName() const { return m_values.fontName; }
    void setFontName(const QString& name) { m_values.fontName = name; }
    // In points; 0 = the dialog's default size.
    int fontSize() const { return m_values.fontSize; }
    void setFontSize(int points) { m_values.fontSize = points; }
    bool bold() const { return m_values.bold; }
    void setBold(bool bold) { m_values.bold = bold; }
    bool italic() const { return m_values.italic; }
    void setItalic(bool italic) { m_values.italic = italic; }
    bool underline() const { return m_values.underline; }
    void setUnderline(bool underline) { m_values.underline = underline; }
    bool strikeout() const { return m_values.strikeout; }
    void setStrikeout(bool strikeout) { m_values.strikeout = strikeout; }
    // A colour value 0x00BBGGRR (see colour_value.h).
    int colour() const { return m_values.colour; }
    void setColour(int colour) { m_values.colour = colour; }

private:
    struct Values {
        int kind = kOpenFile;
        QString filter;
        int filterIndex = 0;
        QString title;
        QString initialDirectory;
        QString defaultExtension;
        QString fileName;
        QString fontName;
        int fontSize = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeout = false;
        int colour = 0;
    };

    bool openFileDialog(QWidget* parent);
    bool openFontDialog(QWidget* parent);

    Values m_values;
};

// While a hook is set, CommonDialog::open() shows nothing and calls the hook, which may
// set properties and returns whether the user confirmed. When it returns false, the
// properties are put back as they were before the call. An empty function removes it.
void setCommonDialogHook(std::function<bool(CommonDialog&)> hook);

}  // namespace rotafor::services
