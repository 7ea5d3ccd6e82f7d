/*
 * Names the usage events and quality-of-service records as compile-time Latin-1 constants, so that
 * callers share one spelling and need no string built at run time. Nothing here is computed or
 * stored per object. The texts differ in case and prefix, so each must be taken from its constant
 * and not composed from a pattern.
 */
#pragma once
#include "Latin1Literal.h"

// Fixed texts of the usage events and quality-of-service records.
class UsageEventWords
{
public:
    // Lower case here, while groupdesk's profile gives the usage company as LUMO; the two texts
    // differ in a case-sensitive comparison.
    static constexpr QLatin1String maker{"lumo"_L1};

    // Has no LUM prefix, unlike the event names below.
    static constexpr QLatin1String switchIdentity{"switchIdentity"_L1};
    // The capital in Allmute is part of the text, whereas teacherClickMute ends in a small mute.
    static constexpr QLatin1String teacherClickAllmute{"LUMCloudClassroom_teacher_click_Allmute"_L1};
    static constexpr QLatin1String teacherClickAuthorization{"LUMCloudClassroom_teacher_click_authorization"_L1};
    static constexpr QLatin1String camera{"LUMcamera"_L1};
    static constexpr QLatin1String cameraCall{"LUMcameraCall"_L1};
    static constexpr QLatin1String teacherClickClass{"LUMCloudClassroom_teacher_click_class"_L1};
    static constexpr QLatin1String teacherClickCountdown{"LUMCloudClassroom_teacher_click_countdown"_L1};
    static constexpr QLatin1String courseware{"LUMcourseware"_L1};
    static constexpr QLatin1String teacherClickDownStage{"LUMCloudClassroom_teacher_click_DownStage"_L1};
    static constexpr QLatin1String enterClassroom{"LUMenterClassroom"_L1};
    static constexpr QLatin1String enterClassroomFinished{"LUMenterClassroomFinished"_L1};
    static constexpr QLatin1String teacherClickMute{"LUMCloudClassroom_teacher_click_mute"_L1};
    static constexpr QLatin1String teacherClickOnStage{"LUMCloudClassroom_teacher_click_OnStage"_L1};
    static constexpr QLatin1String teacherClickPointer{"LUMCloudClassroom_teacher_click_pointer"_L1};
    static constexpr QLatin1String teacherRemovePointer{"LUMCloudClassroom_teacher_remove_pointer"_L1};
    static constexpr QLatin1String teacherClickResponder{"LUMCloudClassroom_teacher_click_responder"_L1};
    static constexpr QLatin1String teacherClickReward{"LUMCloudClassroom_teacher_click_reward"_L1};
    static constexpr QLatin1String teacherClickSelection{"LUMCloudClassroom_teacher_click_selection"_L1};
    static constexpr QLatin1String studentClickFeedback{"LUMCloudClassroom_student_click_feedback"_L1};
    static constexpr QLatin1String studentClickResponder{"LUMCloudClassroom_student_click_responder"_L1};
    // Differs from studentClickResponder by one word of the text, result in place of click.
    static constexpr QLatin1String studentResultResponder{"LUMCloudClassroom_student_result_responder"_L1};
    static constexpr QLatin1String teacherClickFeedback{"LUMCloudClassroom_teacher_click_feedback"_L1};
    static constexpr QLatin1String teacherClickTimer{"LUMCloudClassroom_teacher_click_timer"_L1};
    static constexpr QLatin1String audioQuality{"LUMaudioQuality"_L1};
    static constexpr QLatin1String socketIpNetworkQuality{"LUMsocketIpNetworkQuality"_L1};
    static constexpr QLatin1String socketDisconnect{"LUMsocketDisconnect"_L1};
};
