#include "tests/camera/camera.h"

#include <openssl/evp.h>
#include <poll.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <utility>

using namespace std::chrono_literals;

namespace {

constexpr char kDiscoveryGroup[] = "239.255.255.250";
constexpr int kDiscoveryPort = 3702;
constexpr int kMaxTokenAgeSeconds = 60;

// A camera answers these before it knows who asks.
const std::set<std::string> kOpenOperations = {
    "tds:GetCapabilities", "tds:GetServices", "tds:GetServiceCapabilities",
    "tds:GetScopes",       "tds:GetNTP",      "tds:GetSystemDateAndTime"};

std::string Between(const std::string& text, const std::string& before, const std::string& after) {
  std::size_t start = text.find(before);
  if (start == std::string::npos) return "";
  start += before.size();
  return text.substr(start, text.find(after, start) - start);
}

// Returns a whole HTTP request, or an empty text.
std::string ReadRequest(const Socket& client) {
  std::string text;
  while (client.ReadMore(text)) {
    const std::size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos) continue;
    const std::size_t length = std::stoul("0" + Between(text, "Content-Length: ", "\r\n"));
    if (text.size() >= end + 4 + length) return text;
  }
  return "";
}

const unsigned char* BytesOf(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string FromBase64(const std::string& text) {
  std::vector<unsigned char> bytes(text.size() + 1);
  const auto size = EVP_DecodeBlock(bytes.data(), BytesOf(text), static_cast<int>(text.size())) -
                    std::count(text.begin(), text.end(), '=');
  return {bytes.begin(), bytes.begin() + std::max<long>(size, 0)};
}

std::string Sha1(const std::string& text) {
  unsigned char digest[20];
  EVP_Digest(text.data(), text.size(), digest, nullptr, EVP_sha1(), nullptr);
  return {std::begin(digest), std::end(digest)};
}

}  // namespace

Behaviour Behaviour::Answer(const std::string& content, std::chrono::milliseconds delay) {
  return {Kind::kAnswer, content, delay};
}

Behaviour Behaviour::Fault() {
  const std::string fault = Element("s:Code", Element("s:Value", "s:Sender")) +
                            Element("s:Reason", Element("s:Text", "Refused"));
  return Bytes(HttpReply(Envelope(Element("s:Fault", fault)), "400 Bad Request"));
}

Behaviour Behaviour::Silence() { return {Kind::kReset, "", 10min}; }

Behaviour Behaviour::Reset() { return {Kind::kReset, "", {}}; }

Behaviour Behaviour::Bytes(const std::string& bytes) { return {Kind::kBytes, bytes, {}}; }

Camera::Camera(CameraSettings given) : settings(std::move(given)) {
  const auto openSockets = [this] {
    http = Socket::Listening(settings.address, settings.port);
    unicast = Socket::Udp(settings.address, kDiscoveryPort);
    if (settings.lan)
      multicast = Socket::UdpInGroup(kDiscoveryGroup, kDiscoveryPort, settings.address);
  };
  settings.lan ? settings.lan->OnCameraSide(openSockets) : openSockets();
  probeHandler = [this](const std::string& messageId) {
    return std::vector{ProbeMatches(Describe().As("ProbeMatch"), messageId)};
  };
  listener = std::thread(&Camera::Listen, this);
}

Camera::~Camera() {
  stopping = true;
  http.HangUp();
  listener.join();
  {
    const std::lock_guard lock(mutex);
    for (const Client& client : clients) client.socket.HangUp();
  }
  for (Client& client : clients) client.thread.join();
}

std::string Camera::Url(const std::string& path) const {
  return (settings.certificate ? "https://" : "http://") + settings.address + ":" +
         std::to_string(settings.port) + path;
}

Description Camera::Describe() const {
  return {"urn:camera:" + settings.address, Url("/onvif/Probed")};
}

void Camera::On(const std::string& operation, Behaviour behaviour) {
  const std::lock_guard lock(mutex);
  behaviours.insert_or_assign(operation, std::move(behaviour));
}

void Camera::Answer(const std::string& operation, const std::string& content) {
  On(operation, Behaviour::Answer(content));
}

void Camera::Behave() {
  const std::lock_guard lock(mutex);
  behaviours.clear();
}

void Camera::ServeOnly(const std::string& bytes) {
  const std::lock_guard lock(mutex);
  onlyReply = bytes;
}

void Camera::OnProbe(ProbeHandler handler, std::chrono::microseconds gap) {
  const std::lock_guard lock(mutex);
  probeHandler = std::move(handler);
  probeGap = gap;
}

void Camera::Multicast(const std::string& datagram) const {
  unicast.SendTo(kDiscoveryGroup, kDiscoveryPort, datagram);
}

void Camera::Publish(const std::string& message) {
  const std::lock_guard lock(mutex);
  events.push_back(message);
}

std::vector<Request> Camera::TakeRequests() {
  const std::lock_guard lock(mutex);
  return std::exchange(requests, {});
}

std::vector<Socket::Datagram> Camera::TakeProbes() {
  const std::lock_guard lock(mutex);
  return std::exchange(probes, {});
}

int Camera::CountRequests(const std::string& operation) {
  const std::lock_guard lock(mutex);
  return static_cast<int>(
      std::count_if(requests.begin(), requests.end(),
                    [&](const Request& request) { return request.operation == operation; }));
}

void Camera::Listen() {
  // Only the camera's own threads are spared SIGPIPE; a test must still notice the library's.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  pollfd watched[] = {{http.Descriptor(), POLLIN, 0},
                      {unicast.Descriptor(), POLLIN, 0},
                      {multicast.Descriptor(), POLLIN, 0}};
  while (poll(watched, 3, -1) > 0 && !stopping) {
    if (watched[0].revents != 0) AcceptClient();
    if (watched[1].revents != 0) AnswerProbe(unicast.ReceiveFrom());
    if (watched[2].revents != 0) AnswerProbe(multicast.ReceiveFrom());
  }
}

void Camera::AnswerProbe(const Socket::Datagram& datagram) {
  const Xml xml(datagram.text);
  if (xml.Name("/s:Envelope/s:Body/*") != "wsd:Probe") return;
  std::unique_lock lock(mutex);
  probes.push_back(datagram);
  const std::vector<std::string> answers = probeHandler(xml.Text("//s:Header/a04:MessageID"));
  const auto gap = probeGap;
  lock.unlock();

  auto due = std::chrono::steady_clock::now();
  for (const std::string& answer : answers) {
    std::this_thread::sleep_until(std::exchange(due, due + gap));
    unicast.SendTo(datagram.sender, datagram.senderPort, answer);
  }
}

void Camera::AcceptClient() {
  Socket accepted = http.Accept();
  const std::lock_guard lock(mutex);
  if (!onlyReply.empty()) {
    if (!ReadRequest(accepted).empty()) accepted.Write(onlyReply);
    return;
  }
  clients.remove_if([](Client& client) {
    if (client.served) client.thread.join();
    return client.served;
  });
  Client& client = clients.emplace_back();
  client.socket = std::move(accepted);
  client.thread = std::thread([this, &client] {
    Serve(client.socket);
    const std::lock_guard lock(mutex);
    client.socket = Socket();
    client.served = true;
  });
}

void Camera::Serve(Socket& client) {
  if (settings.certificate && !client.AcceptTls(settings.certificate->ServerContext())) return;
  Request request;
  request.text = ReadRequest(client);
  if (request.text.empty()) return;
  request.path = Between(request.text, "POST ", " ");
  request.action =
      Between(Between(request.text, "application/soap+xml", "\r\n"), "action=\"", "\"");
  request.xml = Xml(request.text.substr(request.text.find("\r\n\r\n") + 4));
  request.operation = request.xml.Name("/s:Envelope/s:Body/*");
  request.credentials = Check(request.xml);
  request.tlsSessionResumed = client.TlsSessionResumed();

  const Behaviour behaviour = Decide(request, client);
  if (behaviour.delay > 0ms && client.AwaitHangUp(behaviour.delay)) return;
  if (behaviour.kind == Behaviour::Kind::kReset) {
    client.ResetOnClose();
  } else if (behaviour.kind == Behaviour::Kind::kBytes) {
    client.Write(behaviour.text);
  } else {
    const std::string header = "<a:Action s:mustUnderstand='true'>urn:camera:reply</a:Action>";
    client.Write(
        HttpReply(Envelope(Element(request.operation + "Response", behaviour.text), header)));
  }
}

Behaviour Camera::Decide(const Request& request, const Socket& client) {
  const std::string& operation = request.operation;
  std::unique_lock lock(mutex);
  requests.push_back(request);
  for (const std::string& name : {operation, std::string("*")}) {
    if (behaviours.count(name) != 0) return behaviours.at(name);
  }
  if (request.credentials != Request::Credentials::kValid && !settings.password.empty() &&
      kOpenOperations.count(operation) == 0) {
    return Behaviour::Fault();
  }
  if (operation == "tev:PullMessages") {
    lock.unlock();
    return Pull(request, client);
  }

  std::string content;
  if (operation == "tds:GetCapabilities") {
    content = Capabilities(Url("/onvif/"));
  } else if (operation == "tds:GetSystemDateAndTime") {
    content = DateAndTime(Now());
  } else if (operation == "tds:GetDeviceInformation") {
    content = Element("tds:Manufacturer", "Simulated") + Element("tds:Model", settings.model) +
              Element("tds:FirmwareVersion", "1.4") + Element("tds:SerialNumber", settings.address);
  } else if (operation == "trt:GetProfiles") {
    content = Profiles();
  } else if (operation == "trt:GetStreamUri") {
    const std::string uri =
        "rtsp://" + settings.address + "/" + request.xml.Text("//trt:ProfileToken");
    content = Element("trt:MediaUri", Element("tt:Uri", uri));
  } else if (operation == "tptz:GetConfigurations") {
    content = PtzConfigurations();
  } else if (operation == "tptz:GetNode") {
    content = PtzNode();
  } else if (operation == "tev:CreatePullPointSubscription") {
    content = Subscription(Url("/subscription/" + std::to_string(++subscriptions)));
  }
  return Behaviour::Answer(content);
}

Behaviour Camera::Pull(const Request& request, const Socket& client) {
  const auto timeout = std::chrono::steady_clock::now() + 1min;
  std::string content;
  while (content.empty() && std::chrono::steady_clock::now() < timeout) {
    if (client.AwaitHangUp(2ms)) return Behaviour::Reset();
    const std::lock_guard lock(mutex);
    if (request.path != "/subscription/" + std::to_string(subscriptions)) return Behaviour::Fault();
    for (const std::string& event : std::exchange(events, {})) content += Notification(event);
  }
  return Behaviour::Answer(content);
}

Request::Credentials Camera::Check(const Xml& xml) const {
  const std::string token = "/s:Envelope/s:Header/sec:Security/sec:UsernameToken/";
  if (xml.Name("//sec:Security").empty()) return Request::Credentials::kNone;
  const std::string created = xml.Text(token + "u:Created");
  const std::string nonce = FromBase64(xml.Text(token + "sec:Nonce"));
  std::tm fields{};
  const bool fresh = strptime(created.c_str(), "%Y-%m-%dT%H:%M:%SZ", &fields) != nullptr &&
                     std::abs(timegm(&fields) - Now()) <= kMaxTokenAgeSeconds;
  const bool valid =
      fresh && xml.Text(token + "sec:Username") == settings.userName &&
      FromBase64(xml.Text(token + "sec:Password")) == Sha1(nonce + created + settings.password);
  return valid ? Request::Credentials::kValid : Request::Credentials::kWrong;
}

std::time_t Camera::Now() const { return std::time(nullptr) + settings.clockLead.count(); }
