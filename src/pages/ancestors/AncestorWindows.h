#pragma once

#include <QString>

class QWidget;

// The windows the Ancestors page opens on a pedigree entry: the pedigree chart rooted at
// it, the DNA confirmation report of its parents and its working document. Each returns
// the new window, or none while that window is not part of the program; the page keeps
// and shows what it gets.
class AncestorWindows
{
public:
    virtual ~AncestorWindows() = default;
    // The chart of the current profile's pedigree, rooted at seq.
    virtual QWidget* PedigreeChart(qint64 seq);
    // The chart of either tree: the Relative page's relative's (editable through the chart;
    // none while its Ahnentafel list has no selected row) or the current profile's.
    enum class PedigreeKind { Profile, Relative };
    virtual QWidget* PedigreeChart(qint64 seq, PedigreeKind kind);
    // The DNA confirmation report of the couple whose child is entry seq, filled.
    virtual QWidget* ConfirmAncestors(qint64 seq);
    // Whether the open confirmation report may make way for a new one: a report with unsaved
    // changes first asks its Close question; on "No" it is shown again and stays.
    virtual bool MayReplaceConfirmAncestors(QWidget* open);
    // The working document of entry seq under the given name (given names first), loaded.
    virtual QWidget* DocumentAncestor(qint64 seq, const QString& ancestorName);

    // The factory in use; another can be installed (not owned), nullptr restores the first.
    static AncestorWindows& current();
    static void install(AncestorWindows* windows);
};
