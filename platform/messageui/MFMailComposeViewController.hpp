#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSError.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace platform {

// How a mail composer ended (raw values as the platform's).
enum class MFMailComposeResult : int {
  Cancelled = 0,
  Saved = 1,
  Sent = 2,
  Failed = 3,
};

class MFMailComposeViewController;

// Hears when a mail composer ends; it is up to the delegate to dismiss the composer.
class MFMailComposeViewControllerDelegate {
 public:
  virtual ~MFMailComposeViewControllerDelegate() = default;
  // `error` is set only for a failed result.
  virtual void mailComposeControllerDidFinishWithResult(MFMailComposeViewController& controller,
                                                        MFMailComposeResult result,
                                                        const std::optional<NSError>& error) = 0;
};

// The system's mail composer screen. There is no mail account here: canSendMail() is false, and a
// host or test ends the composition through finishWithResult(), as the user's choice would. The
// delegate is held weakly. Main thread only.
class MFMailComposeViewController : public UIViewController {
 public:
  static std::shared_ptr<MFMailComposeViewController> make();
  // Whether the device can send mail (no mail account is set up on this platform).
  static bool canSendMail() { return false; }

  std::shared_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate() const {
    return delegate_.lock();
  }
  void setMailComposeDelegate(const std::shared_ptr<MFMailComposeViewControllerDelegate>& d) {
    delegate_ = d;
  }

  const std::vector<std::string>& toRecipients() const { return toRecipients_; }
  void setToRecipients(std::vector<std::string> recipients) {
    toRecipients_ = std::move(recipients);
  }
  const std::string& subject() const { return subject_; }
  void setSubject(std::string subject) { subject_ = std::move(subject); }
  const std::string& messageBody() const { return messageBody_; }
  bool isMessageBodyHTML() const { return messageBodyIsHTML_; }
  void setMessageBody(std::string body, bool isHTML) {
    messageBody_ = std::move(body);
    messageBodyIsHTML_ = isHTML;
  }

  // Host and test API: the composition ends with `result` (and `error`, for a failure); the
  // delegate hears of it.
  void finishWithResult(MFMailComposeResult result, std::optional<NSError> error = std::nullopt);

 private:
  std::weak_ptr<MFMailComposeViewControllerDelegate> delegate_;
  std::vector<std::string> toRecipients_;
  std::string subject_;
  std::string messageBody_;
  bool messageBodyIsHTML_ = false;
};

}  // namespace platform
