#pragma once
#include <QLatin1String>

// Fixed texts of the usage events and quality-of-service records.
class UsageEventWords
{
public:
    static constexpr QLatin1String maker{"lumo"};

    static constexpr QLatin1String switchIdentity{"switchIdentity"};
    static constexpr QLatin1String teacherClickAllmute{"LUMCloudClassroom_teacher_click_Allmute"};
    static constexpr QLatin1String teacherClickAuthorization{"LUMCloudClassroom_teacher_click_authorization"};
    static constexpr QLatin1String camera{"LUMcamera"};
    static constexpr QLatin1String cameraCall{"LUMcameraCall"};
    static constexpr QLatin1String teacherClickClass{"LUMCloudClassroom_teacher_click_class"};
    static constexpr QLatin1String teacherClickCountdown{"LUMCloudClassroom_teacher_click_countdown"};
    static constexpr QLatin1String courseware{"LUMcourseware"};
    static constexpr QLatin1String teacherClickDownStage{"LUMCloudClassroom_teacher_click_DownStage"};
    static constexpr QLatin1String enterClassroom{"LUMenterClassroom"};
    static constexpr QLatin1String enterClassroomFinished{"LUMenterClassroomFinished"};
    static constexpr QLatin1String teacherClickMute{"LUMCloudClassroom_teacher_click_mute"};
    static constexpr QLatin1String teacherClickOnStage{"LUMCloudClassroom_teacher_click_OnStage"};
    static constexpr QLatin1String teacherClickPointer{"LUMCloudClassroom_teacher_click_pointer"};
    static constexpr QLatin1String teacherRemovePointer{"LUMCloudClassroom_teacher_remove_pointer"};
    static constexpr QLatin1String teacherClickResponder{"LUMCloudClassroom_teacher_click_responder"};
    static constexpr QLatin1String teacherClickReward{"LUMCloudClassroom_teacher_click_reward"};
    static constexpr QLatin1String teacherClickSelection{"LUMCloudClassroom_teacher_click_selection"};
    static constexpr QLatin1String studentClickFeedback{"LUMCloudClassroom_student_click_feedback"};
    static constexpr QLatin1String studentClickResponder{"LUMCloudClassroom_student_click_responder"};
    static constexpr QLatin1String studentResultResponder{"LUMCloudClassroom_student_result_responder"};
    static constexpr QLatin1String teacherClickFeedback{"LUMCloudClassroom_teacher_click_feedback"};
    static constexpr QLatin1String teacherClickTimer{"LUMCloudClassroom_teacher_click_timer"};
    static constexpr QLatin1String audioQuality{"LUMaudioQuality"};
    static constexpr QLatin1String socketIpNetworkQuality{"LUMsocketIpNetworkQuality"};
    static constexpr QLatin1String socketDisconnect{"LUMsocketDisconnect"};
};
