#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

class CustomButton;
class CustomRadioButton;
class QGroupBox;
class QLabel;
class ResizeMyControls;

// The quick-start panel: one method per testing company activates its built-in templates.
class BasicTemplate : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 484;
    static constexpr int DesignHeight = 560;

    explicit BasicTemplate(QWidget* parent = nullptr);

    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    QLabel* Label1() const { return m_Label1; }
    QLabel* Label4() const { return m_Label4; }
    QLabel* Label22() const { return m_Label22; }
    QGroupBox* GroupBox2() const { return m_GroupBox2; }
    CustomRadioButton* btn23() const { return m_btn23; }
    CustomRadioButton* btn23DG() const { return m_btn23DG; }
    CustomRadioButton* btn529() const { return m_btn529; }
    QGroupBox* GroupBox3() const { return m_GroupBox3; }
    CustomRadioButton* btnFTDNA() const { return m_btnFTDNA; }
    CustomRadioButton* btnFTDG() const { return m_btnFTDG; }
    QGroupBox* GroupBox4() const { return m_GroupBox4; }
    CustomRadioButton* btnGenesisBasic() const { return m_btnGenesisBasic; }
    CustomRadioButton* btnGenesisTier1() const { return m_btnGenesisTier1; }
    CustomRadioButton* btnMHDGC() const { return m_btnMHDGC; }
    QGroupBox* GroupBox6() const { return m_GroupBox6; }
    CustomRadioButton* btnMH() const { return m_btnMH; }
    CustomRadioButton* btnMHDC() const { return m_btnMHDC; }
    CustomRadioButton* btnMHPT() const { return m_btnMHPT; }
    CustomButton* btnClear() const { return m_btnClear; }
    CustomButton* btnActivateTemplates() const { return m_btnActivateTemplates; }
    // All eleven radio buttons, in the order of the boxes.
    QVector<CustomRadioButton*> RadioButtons() const { return m_radios; }

    // Writes every built-in template of the provider and data source (letter case aside)
    // through the template writer, which replaces a saved one of the same description.
    void AddTemplates(const QString& provider, const QString& dataSource);

    // Asks, then activates the templates of every chosen method, reloads the template list
    // and says so. The choices stay as they are.
    void btnActivateTemplates_MouseUp(int x, int y);
    // Sets every radio button to not chosen.
    void btnClear_MouseUp(int x, int y);

    // Records the design size as the base of the resizing kit; runs once, when the panel is
    // first shown.
    void Event_Open();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QGroupBox* groupBox(const char* name, const QString& title, int top, int buttons);
    CustomRadioButton* radio(QGroupBox* box, const char* name, const char* labelName, int index, const QString& text,
                             const QString& help, const QString& marks);

    ResizeMyControls* m_kit = nullptr;
    QLabel* m_Label1 = nullptr;
    QLabel* m_Label4 = nullptr;
    QLabel* m_Label22 = nullptr;
    QGroupBox* m_GroupBox2 = nullptr;
    CustomRadioButton* m_btn23 = nullptr;
    CustomRadioButton* m_btn23DG = nullptr;
    CustomRadioButton* m_btn529 = nullptr;
    QGroupBox* m_GroupBox3 = nullptr;
    CustomRadioButton* m_btnFTDNA = nullptr;
    CustomRadioButton* m_btnFTDG = nullptr;
    QGroupBox* m_GroupBox4 = nullptr;
    CustomRadioButton* m_btnGenesisBasic = nullptr;
    CustomRadioButton* m_btnGenesisTier1 = nullptr;
    CustomRadioButton* m_btnMHDGC = nullptr;
    QGroupBox* m_GroupBox6 = nullptr;
    CustomRadioButton* m_btnMH = nullptr;
    CustomRadioButton* m_btnMHDC = nullptr;
    CustomRadioButton* m_btnMHPT = nullptr;
    CustomButton* m_btnClear = nullptr;
    CustomButton* m_btnActivateTemplates = nullptr;
    QVector<CustomRadioButton*> m_radios;
    bool m_opened = false;
    bool m_activating = false;
};
