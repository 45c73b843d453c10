#pragma once
// The editor's pickers: Form2 for a sound or a picture, Programmi for a
// program, a document, a web address or the shutdown. Both are modal and
// hand their choice back through the editor's working values.
#include <string>

#include "platform/ui/form.h"

namespace alarms {

class Form2 : public ui::Form {
  public:
    Form2();
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    void ling();
    void Drive1_Change();
    void Dir1_Change();
    void Dir1_Click();
    void File1_Click();
    void Command2_Click();
    void Command1_Click();
    // Opens on the folder of `percorso` with its file selected; false when
    // the folder cannot be shown.
    bool apri_su(const std::string& percorso);
    bool modo_suono() const;
};

class Programmi : public ui::Form {
  public:
    Programmi();
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    void ling();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Drive1_Change();
    void Dir1_Change();
    void Dir1_Click();
    void File1_Click();
    void Command1_Click();
    // Shows `cartella` in the lists.
    bool apri_su(const std::string& cartella);

  private:
    void modello_programmi();
};

// The openers' middle part: set up the picker, show it modal, wait.
void apri_form2(bool suono, const std::string& percorso);
void apri_programmi();

// The text the html choice offers to complete.
inline constexpr const char* kInizioIndirizzo = "http://";
// The shutdown choice.
inline constexpr const char* kTestoShutdown = "Shutdown";
inline constexpr const char* kArgomentoShutdown = "user.exe,exitwindows";
std::string programma_shutdown();

}  // namespace alarms
