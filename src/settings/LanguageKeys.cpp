#include "settings/LanguageKeys.h"

namespace LanguageKeys {

const std::vector<Row>& table()
{
    // The key names pair oddly with some controls (Exit_f1 for the button "Закрыть"); existing
    // Language.ini files follow exactly this pairing.
    static const std::vector<Row> rows = {
        {"Welcome", "frmMain", "txtText", Kind::Welcome},
        {"Caption", "frmMain", "", Kind::WindowTitle},
        {"AddItem", "frmMain", "cmdAddItem", Kind::ButtonCaption},
        {"ViewScreen", "frmMain", "cmdViewScreen", Kind::ButtonCaption},
        {"Config", "frmMain", "cmdConfig", Kind::ButtonCaption},
        {"Update", "frmMain", "cmdUpdate", Kind::ButtonCaption},
        {"About", "frmMain", "cmdAbout", Kind::ButtonCaption},
        {"Caption_f1", "Form1", "", Kind::WindowTitle},
        {"Exit_f1", "Form1", "Command1", Kind::Text},
        {"Open_f1", "Form1", "Command3", Kind::Text},
        {"Close_f1", "Form1", "Command2", Kind::Text},
        {"Clear_f1", "Form1", "Command4", Kind::Text},
        {"Label_f1", "Form1", "Label1", Kind::Text},
        {"Caption_About", "frmAbout", "", Kind::WindowTitle},
        {"Program_version_About", "frmAbout", "Label1", Kind::Text},
        {"Author_About", "frmAbout", "Label2", Kind::Text},
        {"Programmers_About", "frmAbout", "Label3", Kind::Text},
        {"Reklama_About", "frmAbout", "Label6", Kind::Text},
        {"Add_egg_About", "frmAbout", "Label8", Kind::Text},
        {"Compile_About", "frmAbout", "bd", Kind::Text},
        {"Team_About", "frmAbout", "VistaButton1", Kind::ButtonCaption},
        {"Frame1_About", "frmAbout", "Frame1", Kind::Text},
        {"Caption_AddNewField", "frmAddNewField", "", Kind::WindowTitle},
        {"AddNewField_Name", "frmAddNewField", "Label1", Kind::Text},
        {"AddNewField_Data", "frmAddNewField", "Label2", Kind::Text},
        {"AddNewField_Add", "frmAddNewField", "cmdAdd", Kind::ButtonCaption},
        {"AddNewField_Cancel", "frmAddNewField", "cmdCancel", Kind::ButtonCaption},
        {"Caption_EditItem", "frmEditItem", "", Kind::WindowTitle},
        {"EditItem_Name", "frmEditItem", "Label1", Kind::Text},
        {"EditItem_Save", "frmEditItem", "VistaButton1", Kind::ButtonCaption},
        {"EditItem_Cancel", "frmEditItem", "VistaButton2", Kind::ButtonCaption},
        {"Caption_frmOptions", "frmOptions", "", Kind::WindowTitle},
        {"frmOptions_Transparent", "frmOptions", "Label1", Kind::Text},
        {"frmOptions_Language", "frmOptions", "Label2", Kind::Text},
        {"frmOptions_Count_Show", "frmOptions", "chkRunsCount", Kind::Text},
        {"frmOptions_Splash", "frmOptions", "chkSplash", Kind::Text},
        {"frmOptions_Ontop", "frmOptions", "chkOnTop", Kind::Text},
        {"frmOptions_Taskkill", "frmOptions", "Taskkill_c", Kind::Text},
        {"Caption_frmSelectScreenShot", "frmSelectScreenShot", "", Kind::WindowTitle},
        {"frmSelectScreenShot_ChooseSCR", "frmSelectScreenShot", "Label1", Kind::Text},
        {"frmSelectScreenShot_Show", "frmSelectScreenShot", "VistaButton1", Kind::ButtonCaption},
        {"frmSelectScreenShot_Delete", "frmSelectScreenShot", "VistaButton2", Kind::ButtonCaption},
        {"Caption_frmUpdate", "frmUpdate", "", Kind::WindowTitle},
        {"frmUpdate_Greet", "frmUpdate", "stat", Kind::Text},
        {"frmUpdate_Download", "frmUpdate", "Command1", Kind::ButtonCaption},
    };
    return rows;
}

QString russian()
{
    return QStringLiteral("Русский");
}

QString alternative()
{
    return QStringLiteral("падонак");
}

Choice classify(const QString& lang)
{
    if (lang.isEmpty() || lang == russian())
        return Choice::BuiltIn;
    if (lang == alternative())
        return Choice::Alternative;
    return Choice::Invalid;
}

} // namespace LanguageKeys
