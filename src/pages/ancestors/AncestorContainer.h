#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class CustomButton;
class NewGedcomImport;

// Page 4, the Ancestors page: the current profile's pedigree.
class AncestorContainer : public QWidget
{
    Q_OBJECT

public:
    explicit AncestorContainer(QWidget* parent = nullptr);

    // Reloads the pedigree list of the current profile.
    void OnProfileChange();
    // The same routine as OnProfileChange.
    void OnPageChange();
    void ClearForm();
    void LoadAncestors();
    // Converts ancestor data left over from a family-tree import; run after every open.
    void UpgradeAncestors();

    CustomButton* btnLoadGedcom() const { return m_btnLoadGedcom; }
    // Opens the GEDCOM import window (after the profile and running-import checks).
    void btnLoadGedcom_MouseUp();
    // The GEDCOM import window while it is shown from this page.
    QPointer<NewGedcomImport> GedcomWindow;

    // Surnames and group names of a profile's pedigree, each in one transaction; a failure
    // is reported with the page's title and leaves the pedigree as it was.
    void StandardizeSurnames(qint64 profileId);
    void SetGroupNames(qint64 profileId);
    void UpdateProfileSurnames(qint64 profileId, const QStringList& surnames);

private:
    CustomButton* m_btnLoadGedcom = nullptr;
};
