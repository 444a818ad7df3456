#pragma once

#include <QWidget>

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
};
