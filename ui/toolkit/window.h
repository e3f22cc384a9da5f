// The tabbed window: a tab bar over a content area that each tab fills with panes,
// navigation between them, safe-area padding, and an animated open and close keyed on
// the attribute "open" (a hide completes on the window's "transitionend").
#pragma once

#include "ui/toolkit/document.h"
#include "ui/toolkit/pane.h"
#include "ui/toolkit/tab_bar.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace jbx::ui {

class Window : public Document {
  public:
    Window();
    ~Window() override;

    void show() override;
    void hide(bool close) override;
    void update() override;
    bool focus() override;
    bool is_visible() override;
    bool on_nav_command(Rml::Event& event, NavCommand command) override;
    // True when a subclass dealt with Back itself, so that the window stays.
    virtual bool on_back();

    void add_tab(const std::string& label, std::function<void(Rml::Element*)> callback);
    Pane& add_pane(Rml::Element* parent, Pane::Type type);
    void clear_content();
    bool select_tab(int index);
    void activate_selected();

    TabBar& tab_bar() { return *tab_bar_; }
    Rml::Element* window_element() const { return window_; }
    Rml::Element* content() const { return content_; }
    const std::vector<std::unique_ptr<Pane>>& panes() const { return panes_; }
    const std::array<float, 4>& padding() const { return padding_; }

  protected:
    void apply_safe_area();
    bool navigate_panes(Rml::Event& event, NavCommand command);
    void close();

    bool ignore_menu_command_ = false;
    Rml::Element* window_ = nullptr;
    Rml::Element* content_ = nullptr;
    std::unique_ptr<TabBar> tab_bar_;
    std::vector<std::unique_ptr<Pane>> panes_;
    std::array<float, 4> padding_{}; // top, right, bottom, left
};

// A small dialog window whose body the subclass fills.
class WindowSmall : public Document {
  public:
    WindowSmall(const std::string& window_class, const std::string& dialog_class);
    void show() override;
    void hide(bool close) override;
    bool is_visible() override;

    Rml::Element* window_element() const { return window_; }
    Rml::Element* dialog() const { return dialog_; }

  protected:
    Rml::Element* window_ = nullptr;
    Rml::Element* dialog_ = nullptr;
};

// A dialog of a title, an optional icon, an RML body and a row of action buttons. An
// action never closes it by itself; Back does, unless on_back is given.
class Modal : public WindowSmall {
  public:
    struct Action {
        std::string label;
        std::function<void(Modal&)> callback;
    };
    struct Props {
        std::string title; // RML
        std::string body;  // RML
        std::vector<Action> actions;
        std::function<void(Modal&)> on_back;
        std::string window_class;
        std::string icon; // a class name
    };
    explicit Modal(Props props);
    ~Modal() override;
    bool focus() override;
    bool on_nav_command(Rml::Event& event, NavCommand command) override;
    const std::vector<std::unique_ptr<Button>>& buttons() const { return buttons_; }

  private:
    Props props_;
    std::vector<std::unique_ptr<Button>> buttons_;
};

// True when the element's style gives it nothing to animate: a hide then never hears
// "transitionend" and finishes at once.
bool declares_no_transition(Rml::Element* element);
// Finishes a hide when the window's own closing transition ends.
void listen_for_close_transition(Document& document, Rml::Element* window,
                                 const std::function<void()>& finish);

} // namespace jbx::ui
