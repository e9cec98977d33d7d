#pragma once

#include <cstdint>

#include "onvifclient/wrapper.h"

struct OnvifPTZSoapSet;

// The pan, tilt and zoom service. See wrapper.h for the rules that all wrappers share.
//
// A reply in the caller's record is valid until the next operation other than GetNode() and
// GetConfigurations(). The operations without a response record tell only whether they succeeded.
// Only ContinuousMove() tests its profile token; the others send an empty one for null.
class ONVIF_API OnvifPTZ {
 public:
  OnvifPTZ();
  virtual ~OnvifPTZ();
  virtual bool SetOnvifAPI(OnvifAPI* api);

  // Reads the node that `configuration` names, and keeps it until the next GetNode(). False when it
  // names none.
  virtual bool GetNode(tt__PTZConfiguration* configuration);
  virtual tt__PTZNode* GetSavedNode();

  // Reads the configurations, and keeps them until the next GetConfigurations().
  virtual bool GetConfigurations();
  virtual bool SetConfiguration(_tptz__SetConfiguration* request);
  virtual int GetSavedConfigurationeCount();
  virtual tt__PTZConfiguration* GetSavedConfiguration(int index);

  // Moves at the given velocities; one that is zero is left out, and so is a negative time-out.
  // False without a token or a kept node.
  virtual bool ContinuousMove(char* profileToken, tt__Vector2D panTilt, tt__Vector1D zoom,
                              std::int64_t timeoutMs);

  // The same for the media wrapper's first kept profile. Where `configuration` has limits, the
  // velocity is clamped to the kept node's range.
  virtual bool ContinuousMove(tt__PTZConfiguration* configuration, tt__Vector2D panTilt,
                              tt__Vector1D zoom, std::int64_t timeoutMs);

  virtual bool AbsoluteMove(_tptz__AbsoluteMove* request);
  virtual bool SetHomePosition(char* profileToken);
  virtual bool SetHomePosition(_tptz__SetHomePosition* request);
  virtual bool GotoHomePosition(char* profileToken);
  virtual bool GotoHomePosition(_tptz__GotoHomePosition* request);
  virtual bool StopMove(char* profileToken, xsd__boolean panTilt, xsd__boolean zoom);
  virtual bool StopMove(_tptz__Stop* request);

  // Returns all presets of a profile. This is also how to learn the token of a new one.
  virtual bool GetPreset(char* profileToken, _tptz__GetPresetsResponse* response);
  virtual bool SetPreset(_tptz__SetPreset* request);
  virtual bool RemovePreset(_tptz__RemovePreset* request);
  virtual bool GotoPreset(_tptz__GotoPreset* request);

  // Returns all tours of a profile. The other tour operations drop what the device answers.
  virtual bool GetPresetTours(char* profileToken, _tptz__GetPresetToursResponse* response);
  virtual bool GetPresetTour(_tptz__GetPresetTour* request);
  virtual bool GetPresetTourOptions(_tptz__GetPresetTourOptions* request);
  virtual bool CreatePresetTour(char* profileToken);
  virtual bool ModifyPresetTour(_tptz__ModifyPresetTour* request);
  virtual bool OperatePresetTour(_tptz__OperatePresetTour* request);
  virtual bool RemovePresetTour(_tptz__RemovePresetTour* request);

  bool ResetInternal();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<OnvifPTZSoapSet> soapSet;
  HMutex mutex;
};
