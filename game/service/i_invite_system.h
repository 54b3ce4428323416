#pragma once
// IInviteSystem: the registration and invitation exchanges with the game service.
#include <functional>
#include <string>

namespace lumvero {

class IInviteSystem {
 public:
  using Action = std::function<void(const std::string&)>;  // receives the reply text
  virtual ~IInviteSystem() = default;

  // Endpoint names, each appended to the service's base address.
  virtual const std::string& RegisterUrl() const = 0;
  virtual void set_RegisterUrl(const std::string& url) = 0;
  virtual const std::string& CheckInvitationsUrl() const = 0;
  virtual void set_CheckInvitationsUrl(const std::string& url) = 0;
  virtual const std::string& NewInvitationUrl() const = 0;
  virtual void set_NewInvitationUrl(const std::string& url) = 0;
  virtual const std::string& InvitationsPaidUrl() const = 0;
  virtual void set_InvitationsPaidUrl(const std::string& url) = 0;

  virtual void Register(const std::string& uniqueId, Action action) = 0;
  virtual void CheckInvitations(const std::string& uniqueId, Action action) = 0;
  virtual void NewInvitation(const std::string& uniqueId, const std::string& invitationCode, Action action) = 0;
  virtual void InvitationsPaid(const std::string& uniqueId, Action action) = 0;
};

}  // namespace lumvero
