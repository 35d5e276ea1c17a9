#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "encoding/memory_stream.h"
#include "service/soap_answer.h"
#include "service/wire_types.h"
#include "service/xml_tree.h"

namespace xamu {

// A SOAP 1.1 RPC/encoded message as received: the envelope checked, a fault raised as
// ERemotableException, and the parameters of the body's first element read by their
// local names, whatever the prefixes, with multi-reference values (href/id) followed.
class SoapMessage {
 public:
  // ESOAPResponseError when the text is not an envelope with a body.
  explicit SoapMessage(SoapAnswer answer);
  explicit SoapMessage(std::string_view xml) : SoapMessage(SoapAnswer::Of(xml)) {}

  // The local name of the body's first element (the operation, or its response).
  std::string OperationName() const;

  // The function result: the only child, else the child named Result or Return (any
  // case). ESOAPResponseError when there is none.
  bool ResultBoolean() const;

  // Each reader leaves `value` unchanged when the message has no element of that name.
  void Read(std::string_view name, std::int16_t& value) const;
  void Read(std::string_view name, std::int32_t& value) const;
  void Read(std::string_view name, std::uint8_t& value) const;
  void Read(std::string_view name, bool& value) const;
  void Read(std::string_view name, double& value) const;
  void Read(std::string_view name, std::string& value) const;
  void Read(std::string_view name, TipoArregloByte& value) const;
  void Read(std::string_view name, TipoArregloSmallInt& value) const;
  void Read(std::string_view name, SincronizacionArchivoInformacion& value) const;

 private:
  // Null where there is no element: a missing parameter, field or reference target.
  const XmlElement* Parameter(std::string_view name) const;
  const XmlElement* Dereference(const XmlElement* element) const;
  const XmlElement& Result() const;
  // The bytes of a base64 element, decoded once however many references share it, within
  // the answer's budget. An element without an id hands its decoded bytes over at the
  // first reading.
  TipoArregloByte Bytes(const XmlElement& element) const;
  // The decoded bytes of an element whose base64 was taken out of the text as it came.
  TipoArregloByte* Decoded(const XmlElement& element) const;

  std::string received_;  // the answer's first bytes as they arrived (SoapAnswer::Head)
  bool received_cut_;     // more arrived than those
  mutable std::unordered_map<std::size_t, TipoArregloByte> arrays_;  // see SoapAnswer
  // Every array read out of the answer counts against this, a shared one at each reference:
  // 40 MiB plus twice the answer's size, beyond which the answer is refused.
  std::size_t budget_ = 0;
  mutable std::size_t spent_ = 0;
  XmlDocument document_;
  const XmlElement* body_ = nullptr;
  const XmlElement* operation_ = nullptr;  // null when the body is empty
  std::unordered_map<std::string_view, const XmlElement*> ids_;
  mutable std::unordered_map<const XmlElement*, TipoArregloByte> decoded_;
};

}  // namespace xamu
