// A simulated ONVIF camera on real sockets. It shares no code with the library, so that the two
// cannot agree on a mistake.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/camera/certificate.h"
#include "tests/camera/messages.h"
#include "tests/camera/network.h"
#include "tests/camera/sockets.h"
#include "tests/camera/xml.h"

struct CameraSettings {
  std::string address = "127.0.0.2";
  const Lan* lan = nullptr;  // Without one it is on loopback, and hears no multicast.
  int port = 8080;
  const Certificate* certificate = nullptr;  // With one it serves HTTPS.
  std::string userName = "operator";
  std::string password = "open sesame";  // When empty, it asks for no credentials.
  std::string model = "SIM-1";
  std::chrono::seconds clockLead{0};
};

struct Request {
  enum class Credentials { kNone, kWrong, kValid };

  std::string text;  // As it arrived, with its HTTP header.
  std::string path;
  std::string action;
  std::string operation;  // As in "tds:GetNTP".
  Xml xml;
  Credentials credentials = Credentials::kNone;
  bool tlsSessionResumed = false;

  std::string Body() const { return xml.Outline("/s:Envelope/s:Body/*"); }
};

// How the camera treats a request.
struct Behaviour {
  // Answers with `content` in the operation's response element.
  static Behaviour Answer(const std::string& content, std::chrono::milliseconds delay = {});
  static Behaviour Fault();
  // Says nothing until the client gives up.
  static Behaviour Silence();
  static Behaviour Reset();
  // Sends exactly these bytes, which may be a reply that is cut off, and closes.
  static Behaviour Bytes(const std::string& bytes);

  enum class Kind { kAnswer, kReset, kBytes } kind;
  std::string text;
  std::chrono::milliseconds delay;
};

// Any thread may call it. Requests are recorded, and by default answered as a working camera would.
class Camera {
 public:
  // Returns the datagrams that answer a probe with the given message identifier.
  using ProbeHandler = std::function<std::vector<std::string>(const std::string& messageId)>;

  explicit Camera(CameraSettings given = {});
  ~Camera();

  const CameraSettings& Settings() const { return settings; }
  std::string Url(const std::string& path) const;
  Description Describe() const;

  // From now on, treats an operation, or with "*" all of them, in this way, or as usual again.
  void On(const std::string& operation, Behaviour behaviour);
  void Answer(const std::string& operation, const std::string& content);
  void Behave();

  // From now on, answers every request with these bytes, without parsing or recording it.
  void ServeOnly(const std::string& bytes);

  // The datagrams are sent `gap` apart.
  void OnProbe(ProbeHandler handler, std::chrono::microseconds gap = {});
  void Multicast(const std::string& datagram) const;

  // Queues a message for the latest pull-point subscription.
  void Publish(const std::string& message);

  // Each returns what has arrived since it was last called.
  std::vector<Request> TakeRequests();
  std::vector<Socket::Datagram> TakeProbes();
  int CountRequests(const std::string& operation);

 private:
  struct Client {
    Socket socket;
    std::thread thread;
    bool served = false;
  };

  void Listen();
  void AnswerProbe(const Socket::Datagram& datagram);
  void AcceptClient();
  void Serve(Socket& client);
  Behaviour Decide(const Request& request, const Socket& client);
  Behaviour Pull(const Request& request, const Socket& client);
  Request::Credentials Check(const Xml& xml) const;
  std::time_t Now() const;

  const CameraSettings settings;
  Socket http;
  Socket unicast;
  Socket multicast;

  std::mutex mutex;  // Guards all that follows, up to the listener.
  std::map<std::string, Behaviour> behaviours;
  std::string onlyReply;
  ProbeHandler probeHandler;
  std::chrono::microseconds probeGap{};
  std::deque<std::string> events;
  int subscriptions = 0;
  std::vector<Request> requests;
  std::vector<Socket::Datagram> probes;
  std::list<Client> clients;

  std::atomic<bool> stopping{false};
  std::thread listener;
};
