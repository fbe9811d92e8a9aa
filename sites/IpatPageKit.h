#pragma once

#include <httplib.h>

#include <string>

#include "sites/IpatStandIn.h"

namespace kestrova::sites::ipat_kit {

// What every page file of the stand-in IPAT site shares (defined in IpatSitePages.cpp).

// An indented UTF-8 page with the title, body lines and optional head lines.
std::string page(const std::string& title, const std::string& body, const std::string& head = "");
void html(httplib::Response& res, const std::string& text);
// The session cookie "sb_sid" of the request; "" without one.
std::string sessionOf(const httplib::Request& req);
bool ipatLoggedIn(IpatStandIn& state, const httplib::Request& req);
std::string param(const httplib::Request& req, const char* name);
// A page that sends its head and then never finishes, while the switch keeps its value.
void sendHung(IpatStandIn& state, httplib::Response& res, const std::string& switchName);
// A page whose connection is closed with the body cut short.
void sendDropped(httplib::Response& res);

}  // namespace kestrova::sites::ipat_kit
