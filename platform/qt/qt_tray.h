/*
 * Declares the Qt tray behind svc::Tray, as a QObject so that it parents the tray icon and
 * receives its signals.
 */
#pragma once
// The notification-area icon on Qt's system tray.
#include <QObject>
#include <memory>

#include "platform/services/services.h"

class QSystemTrayIcon;

namespace qtv {

class QtTray : public QObject, public svc::Tray {
  public:
    QtTray();
    ~QtTray() override;
    bool available() override;
    void show(const std::string& tip, std::function<void(int)> on_mouse) override;
    void hide() override;
    bool shown() override;
    int popup(const std::vector<Item>& items) override;

  private:
    // Made on the first show and kept, only hidden by hide, until destruction.
    QSystemTrayIcon* icon_ = nullptr;
    std::function<void(int)> on_mouse_;
};

}  // namespace qtv
