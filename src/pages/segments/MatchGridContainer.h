#pragma once

#include "app/MainWindowSeam.h"

#include <QVector>
#include <QWidget>

// Page 2, the segment grid. Until its grid and filters are built, the filter state that
// the settings carry between runs is kept in plain fields.
class MatchGridContainer : public QWidget, public MatchGridState
{
    Q_OBJECT

public:
    explicit MatchGridContainer(QWidget* parent = nullptr);

    qint64 DisplayOption = 0; // the full display
    double StartPoint = -1.0;
    double EndPoint = -1.0;
    qint64 Chr = -1;
    qint64 RelativeId = -1;
    qint64 ScrollIndex = 0;
    QVector<qint64> MergeList;

    void OnProfileChange();
    void OnPageChange();
    void AddMatches();
    // Removes every row of the grid's list.
    void ClearMatchList();

    int chromosomeRowCount() const override { return 23; }
    int chromosomeIndex() const override { return m_chr; }
    void setChromosomeIndex(int index) override { m_chr = index; }
    bool maternal() const override { return m_maternal; }
    void setMaternal(bool on) override { m_maternal = on; }
    bool paternal() const override { return m_paternal; }
    void setPaternal(bool on) override { m_paternal = on; }
    bool unknown() const override { return m_unknown; }
    void setUnknown(bool on) override { m_unknown = on; }
    bool hidden() const override { return m_hidden; }
    void setHidden(bool on) override { m_hidden = on; }
    bool minCms() const override { return m_minCms; }
    void setMinCms(bool on) override { m_minCms = on; }
    bool maxCms() const override { return m_maxCms; }
    void setMaxCms(bool on) override { m_maxCms = on; }

private:
    int m_chr = 0;
    bool m_maternal = true, m_paternal = true, m_unknown = true, m_hidden = false, m_minCms = false, m_maxCms = false;
};
